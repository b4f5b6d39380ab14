// A table of cases run one by one, each failure naming the case it comes from: by its `what`
// when it has one, else by its place in the table.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <span>
#include <sstream>
#include <string>

namespace tabulon::testing {

template <typename Case>
std::string CaseName(const Case& c, std::size_t index) {
  std::ostringstream name;
  name << "case " << index + 1;
  if constexpr (requires { c.what; }) name << ": " << c.what;
  return name.str();
}

// Runs `check` on every case of `cases`, in order.
template <typename Case, std::size_t N, typename Check>
void ForEachCase(const Case (&cases)[N], Check&& check) {
  for (std::size_t i = 0; i < N; ++i) {
    SCOPED_TRACE(CaseName(cases[i], i));
    check(cases[i]);
  }
}

}  // namespace tabulon::testing

// The league files of a directory with their bytes, to compare what a run leaves with what was
// there before, or with what another run leaves.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.hpp"

namespace tabulon::testing {

// The league files (every .dta file, in either letter case) by name, with their bytes.
using LeagueBytes = std::map<std::string, std::vector<std::uint8_t>>;

// The league files of `directory` as they are now. A league file that is not a regular file (a
// directory, a FIFO left where a team file should be) is passed over: it has no bytes to keep,
// and reading a FIFO would wait for ever.
inline LeagueBytes LeagueNow(const std::filesystem::path& directory = ".") {
  LeagueBytes files;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if ((name.ends_with(".DTA") || name.ends_with(".dta")) && entry.is_regular_file()) {
      files[name] = ReadFile(entry.path().string());
    }
  }
  return files;
}

// Whether every file of `expected` holds the same bytes in `actual`, naming the first that does
// not.
inline ::testing::AssertionResult SameLeague(const LeagueBytes& actual,
                                             const LeagueBytes& expected) {
  for (const auto& [name, bytes] : expected) {
    if (actual.at(name) != bytes) return ::testing::AssertionFailure() << name << " differs";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace tabulon::testing

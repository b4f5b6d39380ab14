// An environment variable set (or unset) for the life of a guard, and given back as it was when
// the guard goes, whether the test passed or failed.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace tabulon::testing {

class EnvironmentVariable {
 public:
  // Sets `name` to `value`, or unsets it when `value` is nothing.
  EnvironmentVariable(std::string name, const std::optional<std::string>& value)
      : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) saved_ = old;
    Set(value);
  }
  ~EnvironmentVariable() { Set(saved_); }
  EnvironmentVariable(const EnvironmentVariable&) = delete;
  EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

  // Changes the value again; the original still comes back at the end.
  void Set(const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name_.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

}  // namespace tabulon::testing

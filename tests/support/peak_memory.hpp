// The process's resident memory and its peak, from /proc/self, for tests that show a large input
// is streamed rather than held: the peak is started afresh, the input read, and its growth read.
#pragma once

#include <fstream>
#include <string>

namespace tabulon::testing {

// A field of /proc/self/status in KiB ("VmRSS" now, "VmHWM" the peak); -1 when it cannot be read.
inline long StatusKibibytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

// Starts measuring the peak resident memory afresh; false where the system cannot.
inline bool ResetPeakMemory() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5" << std::flush;
  return static_cast<bool>(clear);
}

}  // namespace tabulon::testing

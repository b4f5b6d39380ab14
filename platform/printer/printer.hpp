// The printer: the PC's "lpt1:", on Linux the system's print service.
#pragma once

#include <string>

namespace tabulon {

class Printer {
 public:
  virtual ~Printer() = default;
  // Prints one report: code page 437 text whose lines end with CR LF. Failures throw
  // TrappedFailure with 24 (timeout), 25 (fault), 27 (out of paper) or 68 (no printer).
  virtual void Print(const std::string& cp437_text) = 0;
};

}  // namespace tabulon

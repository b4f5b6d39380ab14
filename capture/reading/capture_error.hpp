// The one failure of a capture run that the user must fix: bad input or options, a file that
// cannot be read or written. The program reports what() and ends with status 2.
#pragma once

#include <stdexcept>

namespace tabulon::capture {

class CaptureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tabulon::capture

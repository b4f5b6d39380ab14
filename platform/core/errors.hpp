// What the user is told on failure: the error numbers, their texts, the errno table, and the
// exceptions that carry a failure, or an end by Ctrl+C or a signal, to the top of the program.
//
// Any layer may throw these; only the program's entry point catches them, so every path out of
// a run unwinds through the destructors that close files and give the terminal back.
#pragma once

#include <new>
#include <stdexcept>
#include <string>

namespace tabulon {

// The error numbers the user is shown, in the PC numbering the league's programs share.
inline constexpr int kIllegalArgument = 5;  // an argument out of its range
inline constexpr int kOutOfMemory = 7;
inline constexpr int kDeviceTimeout = 24;  // the printer does not answer
inline constexpr int kDeviceFault = 25;    // the printer fails
inline constexpr int kOutOfPaper = 27;
inline constexpr int kBadFileNumber = 52;  // a file used that is not open
inline constexpr int kFileNotFound = 53;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;  // reading past the end of a text file
inline constexpr int kBadRecordNumber = 63;
inline constexpr int kBadFileName = 64;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;  // shown as "DISK WRITE PROTECTED"
inline constexpr int kPathFileAccessError = 75;
inline constexpr int kPathNotFound = 76;

// Every number the program raises; the error texts are checked against it when they are built.
inline constexpr int kRaisedErrorNumbers[] = {
    kIllegalArgument,     kOutOfMemory,  kDeviceTimeout, kDeviceFault,       kOutOfPaper,
    kBadFileNumber,       kFileNotFound, kDeviceIoError, kDiskFull,          kInputPastEnd,
    kBadRecordNumber,     kBadFileName,  kTooManyFiles,  kDeviceUnavailable, kPermissionDenied,
    kPathFileAccessError, kPathNotFound,
};

// The error number the user is shown for a Linux errno value.
int ErrorNumberForErrno(int errnum);

// The text the error window and the lines on standard error give error `number` (1-256): 15 of
// them have one ("DISK FULL"); every other number, and one outside the range, gives the empty
// text, and the window asks the user to report the error.
const std::string& ErrorText(int number);

// A file, device, memory or text failure, with its error number in the PC numbering the user
// sees in the error window (53 file not found, 61 disk full, ...).
class TrappedFailure : public std::runtime_error {
 public:
  explicit TrappedFailure(int error_number, const std::string& what = "")
      : std::runtime_error(what.empty() ? "error " + std::to_string(error_number) : what),
        number_(error_number) {}
  int Number() const { return number_; }

  // The file the failure concerns, when one does: named to the user once the terminal is given
  // back (made absolute), so they know what to fix.
  const std::string& File() const { return file_; }
  // This failure, naming the file it concerns (unless it names one already).
  TrappedFailure About(const std::string& file) const {
    TrappedFailure named = *this;
    if (named.file_.empty()) named.file_ = file;
    return named;
  }

  // The file as the user knows it, for the error window: the name they typed for a download
  // file, the name of a program looked for; else the file's own name.
  const std::string& Name() const { return name_.empty() ? file_ : name_; }
  TrappedFailure KnownAs(const std::string& name) const {
    TrappedFailure named = *this;
    named.name_ = name;
    return named;
  }

  // Why the file may not be used, when the error's text alone does not say (a program that is
  // not safe to run): shown in the error window under the file's name and after it on standard
  // error.
  const std::string& Why() const { return why_; }
  TrappedFailure Because(const std::string& why) const {
    TrappedFailure named = *this;
    named.why_ = why;
    return named;
  }

  // Where a file that has no one path was looked for (a program on the PATH), said on standard
  // error after its name in place of an absolute path.
  const std::string& LookedIn() const { return looked_in_; }
  TrappedFailure SearchedFor(const std::string& name, const std::string& looked_in) const {
    TrappedFailure named = *this;
    named.file_ = name;
    named.looked_in_ = looked_in;
    return named;
  }

 private:
  int number_;
  std::string file_;
  std::string name_;
  std::string looked_in_;
  std::string why_;
};

// Runs `work`, and the standard library's failures come out of it as the user is shown them:
// memory running out as error 7, an argument out of its range as error 5.
template <typename Work>
decltype(auto) WithErrorNumbers(Work&& work) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    throw TrappedFailure(kOutOfMemory);
  } catch (const std::out_of_range&) {
    throw TrappedFailure(kIllegalArgument);
  } catch (const std::length_error&) {
    throw TrappedFailure(kIllegalArgument);
  }
}

// The program ends in order with this exit status: Ctrl+C or a signal, met where the program waits
// for a key or between two records. Deliberately not a std::exception, so no catch-all in between
// swallows it. Every other end of a run is an outcome its stages return, not an exception.
struct ProgramEnd {
  int status = 0;
};

}  // namespace tabulon

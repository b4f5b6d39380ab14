// The system's failures in the PC's error numbers, and the texts the user is shown for them.
#include "platform/core/errors.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <iterator>
#include <span>
#include <utility>

namespace tabulon {
namespace {

constexpr int kErrorTextCount = 256;

// The friendly texts; every other error number shows the request to report the error.
constexpr std::pair<int, const char*> kErrorTexts[] = {
    {kOutOfMemory, "OUT OF MEMORY"},
    {14, "OUT OF STRING SPACE"},
    {kDeviceTimeout, "PRINTER TIMEOUT - CHECK PRINTER"},
    {kDeviceFault, "HARDWARE PROBLEM - CHECK PRINTER"},
    {kOutOfPaper, "OUT OF PAPER - CHECK PRINTER"},
    {kFileNotFound, "FILE NOT FOUND"},
    {kDeviceIoError, "DEVICE I/O"},
    {kDiskFull, "DISK FULL"},
    {kTooManyFiles, "TOO MANY FILES IN DIRECTORY"},
    {kDeviceUnavailable, "DEVICE UNAVAILABLE"},
    {kPermissionDenied, "DISK WRITE PROTECTED"},
    {71, "DISK DRIVE NOT READY"},
    {72, "DISK MEDIA ERROR"},
    {kPathFileAccessError, "PATH/FILE ACCESS ERROR"},
    {kPathNotFound, "PATH NOT FOUND"},
};

// The numbers the program raises that have no friendly text, by design of the table: they mean
// a fault in the program or in its call, and the window asks the user to report it.
constexpr int kReportedAsFaults[] = {kIllegalArgument, kBadFileNumber, kInputPastEnd,
                                     kBadRecordNumber, kBadFileName};

constexpr bool Lists(std::span<const int> numbers, int number) {
  return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

constexpr bool HasText(int number) {
  return std::any_of(std::begin(kErrorTexts), std::end(kErrorTexts),
                     [number](const auto& entry) { return entry.first == number; });
}

// Every failure the user can meet shows either its text or, deliberately, the request to report
// it: a number added to the program without a decision about its window does not compile.
static_assert(std::all_of(std::begin(kRaisedErrorNumbers), std::end(kRaisedErrorNumbers),
                          [](int number) {
                            return HasText(number) != Lists(kReportedAsFaults, number);
                          }),
              "an error number the program raises has neither a text nor a reason to have none");

std::array<std::string, kErrorTextCount + 1> MakeErrorTexts() {
  std::array<std::string, kErrorTextCount + 1> table;
  for (const auto& [number, text] : kErrorTexts) table[static_cast<std::size_t>(number)] = text;
  return table;
}

}  // namespace

const std::string& ErrorText(int number) {
  static const auto kTable = MakeErrorTexts();
  static const std::string kNone;
  if (number < 0 || number > kErrorTextCount) return kNone;
  return kTable[static_cast<std::size_t>(number)];
}

int ErrorNumberForErrno(int errnum) {
  switch (errnum) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR: return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // past the file size limit (ulimit -f): the user's disk is full as far as we go
      return kDiskFull;
    case EMFILE:
    case ENFILE: return kTooManyFiles;
    case EIO: return kDeviceIoError;
    case ENAMETOOLONG: return kBadFileName;
    case ENXIO:
    case ENODEV: return kDeviceUnavailable;
    case ENOMEM: return kOutOfMemory;
    default:  // EISDIR and every other access failure
      return kPathFileAccessError;
  }
}

}  // namespace tabulon

// Tests of the error numbers: the system's failures in the PC's numbering, and their texts.
#include "platform/core/errors.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>

namespace tabulon {
namespace {

// Several system failures share one PC number. Permission and read-only failures give 70. No
// space, quota and file size give 61. Busy, loop, invalid and seek failures give 75.
// strerrorname_np, a GNU extension, names the errno in failure messages.
TEST(ErrorNumberForErrno, MapsEachSystemFailureToThePcNumber) {
  struct Case {
    int errnum;
    int number;
  };
  const Case cases[] = {
      {ENOENT, 53}, {ENOTDIR, 76}, {EACCES, 70}, {EPERM, 70},        {EROFS, 70}, {ENOSPC, 61},
      {EDQUOT, 61}, {EFBIG, 61},   {EMFILE, 67}, {ENFILE, 67},       {EIO, 57},   {ENXIO, 68},
      {ENODEV, 68}, {EISDIR, 75},  {ENOMEM, 7},  {ENAMETOOLONG, 64}, {EBUSY, 75}, {ETXTBSY, 75},
      {ELOOP, 75},  {EINVAL, 75},  {ESPIPE, 75},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorNumberForErrno(c.errnum), c.number) << strerrorname_np(c.errnum);
  }
}

TEST(ErrorText, HoldsTheFifteenTextsAndNothingElse) {
  const std::map<int, std::string> texts = {
      {7, "OUT OF MEMORY"},
      {14, "OUT OF STRING SPACE"},
      {24, "PRINTER TIMEOUT - CHECK PRINTER"},
      {25, "HARDWARE PROBLEM - CHECK PRINTER"},
      {27, "OUT OF PAPER - CHECK PRINTER"},
      {53, "FILE NOT FOUND"},
      {57, "DEVICE I/O"},
      {61, "DISK FULL"},
      {67, "TOO MANY FILES IN DIRECTORY"},
      {68, "DEVICE UNAVAILABLE"},
      {70, "DISK WRITE PROTECTED"},
      {71, "DISK DRIVE NOT READY"},
      {72, "DISK MEDIA ERROR"},
      {75, "PATH/FILE ACCESS ERROR"},
      {76, "PATH NOT FOUND"},
  };
  // Every number from -1 through 300 is tried. The fifteen listed numbers give their texts, and
  // every other number gives an empty string.
  for (int number = -1; number <= 300; ++number) {
    const auto found = texts.find(number);
    EXPECT_EQ(ErrorText(number), found == texts.end() ? "" : found->second) << number;
  }
}

}  // namespace
}  // namespace tabulon

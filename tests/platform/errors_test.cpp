// Tests of the error numbers: the system's failures in the PC's numbering.
#include "platform/errors.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace tabulon {
namespace {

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

}  // namespace
}  // namespace tabulon

// The system's failures in the PC's error numbers.
#include "platform/errors.hpp"

#include <cerrno>

namespace tabulon {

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

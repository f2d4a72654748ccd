/*
 * Translates a host errno into the nearest DOS error code; 0 gives DosOk and any errno not listed
 * gives DosGeneralFailure.
 */
#include "platform/dos_error.h"

#include <cerrno>

namespace platform {

uint16_t DosErrorFromErrno(int err) {
  switch (err) {
    case 0: return DosOk;
    case ENOENT: return DosFileNotFound;
    case ENOTDIR: return DosPathNotFound;
    case EMFILE:
    case ENFILE: return DosTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    // Refused permission, a directory opened as a file, a busy executable and a non-empty folder
    // all read as access denied.
    case ENOTEMPTY: return DosAccessDenied;
    case EBADF: return DosInvalidHandle;
    case EXDEV: return DosNotSameDevice;
    case EROFS: return DosWriteProtected;
    case EIO: return DosReadFault;
    case EAGAIN: return DosLockViolation;
    case ENOSPC:
    case EDQUOT: return DosDiskFull;
    case EEXIST: return DosFileExists;
    default: return DosGeneralFailure;
  }
}

}  // namespace platform

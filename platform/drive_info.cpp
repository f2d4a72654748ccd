// Drive class and free space of the mapped drives.
#include <sys/statvfs.h>

#include "platform/dos_fs.h"

namespace platform {

DriveClass GetDriveClass(char letter) {
  return DriveRoot(letter).empty() ? DriveClass::Invalid : DriveClass::HardDisk;
}

DosStatus DriveFreeSpace(char letter, int64_t& bytes) {
  std::string root = DriveRoot(letter);
  if (root.empty()) return DosInvalidDrive;
  struct statvfs vfs {};
  if (::statvfs(root.c_str(), &vfs) != 0) return DosInvalidDrive;  // not ready
  bytes = static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
  return DosOk;
}

}  // namespace platform

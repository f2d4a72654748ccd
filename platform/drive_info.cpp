// Drive class and free space of the mapped drives.
#include <sys/statfs.h>
#include <sys/statvfs.h>

#include "platform/dos_fs.h"

namespace platform {

namespace {

// File-system type numbers of statfs (linux/magic.h and the file systems'
// own headers).
constexpr unsigned long TmpfsMagic = 0x01021994;
constexpr unsigned long RamfsMagic = 0x858458f6;
constexpr unsigned long NfsMagic = 0x6969;
constexpr unsigned long SmbMagic = 0x517B;
constexpr unsigned long Smb2Magic = 0xFE534D42;
constexpr unsigned long CifsMagic = 0xFF534D42;
constexpr unsigned long AfsMagic = 0x5346414F;
constexpr unsigned long CephMagic = 0x00C36400;
constexpr unsigned long V9fsMagic = 0x01021997;
constexpr unsigned long FuseMagic = 0x65735546;  // sshfs and its kind

DriveClass ClassOfFileSystem(unsigned long type) {
  switch (type) {
    case TmpfsMagic:
    case RamfsMagic: return DriveClass::RamDisk;
    case NfsMagic:
    case SmbMagic:
    case Smb2Magic:
    case CifsMagic:
    case AfsMagic:
    case CephMagic:
    case V9fsMagic:
    case FuseMagic: return DriveClass::Network;
    default: return DriveClass::HardDisk;
  }
}

}  // namespace

DriveClass GetDriveClass(char letter) {
  std::string root = DriveRoot(letter);
  if (root.empty()) return DriveClass::Invalid;
  struct statfs fs {};
  if (::statfs(root.c_str(), &fs) != 0) return DriveClass::Invalid;  // not ready
  return ClassOfFileSystem(static_cast<unsigned long>(fs.f_type));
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

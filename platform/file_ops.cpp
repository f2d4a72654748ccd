// Operations on single files by DOS path: existence, erase, rename,
// attributes, stamps and size.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/dos_attr.h"
#include "platform/dos_fs.h"
#include "platform/dos_names.h"
#include "platform/dos_path_parts.h"
#include "platform/host_path.h"

namespace platform {
namespace {

uint16_t StatDos(std::string_view dos, std::string& path, struct stat& st) {
  uint16_t rc = dospath::ToHost(dos, path, &st);
  if (rc != DosOk) return rc;
  // The look-up's own lstat answers for anything but a link.
  if (st.st_nlink != 0 && !S_ISLNK(st.st_mode)) return DosOk;
  if (::stat(path.c_str(), &st) != 0) return host::ErrorForPath(errno, path);
  return DosOk;
}

bool HostExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

bool FileExists(std::string_view dos) {
  std::string path;
  struct stat st {};
  return StatDos(dos, path, st) == DosOk && S_ISREG(st.st_mode);
}

bool DirectoryExists(std::string_view dos) {
  std::string path;
  struct stat st {};
  return StatDos(dos, path, st) == DosOk && S_ISDIR(st.st_mode);
}

// Unlike DOS, a read-only file is erased too: archives unpack read-only
// members, and work folders must still be cleared.
DosStatus EraseFile(std::string_view dos) {
  std::string path;
  struct stat st {};
  uint16_t rc = dospath::ToHost(dos, path, &st);
  if (rc != DosOk) return rc;
  // The look-up's own lstat answers when it found the path as spelled.
  if (st.st_nlink == 0 && ::lstat(path.c_str(), &st) != 0) return host::ErrorForPath(errno, path);
  if (S_ISDIR(st.st_mode)) return DosAccessDenied;
  if (::unlink(path.c_str()) != 0) return host::ErrorForPath(errno, path);
  return DosOk;
}

DosStatus RenameFile(std::string_view fromDos, std::string_view toDos) {
  std::string from;
  std::string to;
  uint16_t rc = DosToHost(fromDos, from);
  if (rc != DosOk) return rc;
  rc = DosToHost(toDos, to);
  if (rc != DosOk) return rc;
  struct stat st {};
  if (::lstat(from.c_str(), &st) != 0) return host::ErrorForPath(errno, from);
  if (!host::IsDirectory(host::Parent(to))) return DosPathNotFound;
  // Like DOS, an existing target is never replaced.
  if (HostExists(to)) return DosAccessDenied;
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return DosOk;
  int err = errno;
  if (err == EINVAL || err == ENOSYS) {
    // A file system without the no-replace rename: the check above stands.
    if (::rename(from.c_str(), to.c_str()) == 0) return DosOk;
    err = errno;
  }
  if (err == EEXIST || err == EINVAL) return DosAccessDenied;  // EINVAL: a folder into itself
  return host::ErrorForPath(err, from);
}

bool NameSharedByCase(std::string_view dos) {
  std::string path;
  if (DosToHost(dos, path) != DosOk) return true;
  const size_t slash = path.rfind('/');
  std::vector<std::string> alike;
  if (slash == std::string::npos || !names::HostNamesLike(host::Parent(path), path.substr(slash + 1), alike))
    return true;
  return alike.size() > 1;
}

DosStatus GetFileAttr(std::string_view dos, uint8_t& attr) {
  std::string path;
  struct stat st {};
  uint16_t rc = StatDos(dos, path, st);
  if (rc != DosOk) return rc;
  attr = AttributesOf(path, st);
  return DosOk;
}

// Only the read-only bit has a host meaning; it takes away or gives back
// the owner's write permission. Hidden, system and archive are not kept.
DosStatus SetFileAttr(std::string_view dos, uint8_t attr) {
  if ((attr & (AttrDirectory | AttrVolumeId)) != 0) return DosAccessDenied;
  std::string path;
  struct stat st {};
  uint16_t rc = StatDos(dos, path, st);
  if (rc != DosOk) return rc;
  if (S_ISDIR(st.st_mode)) return DosOk;
  mode_t mode = st.st_mode & 07777;
  mode_t wanted = (attr & AttrReadOnly) != 0 ? (mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH))
                                             : (mode | S_IWUSR);
  if (wanted != mode && ::chmod(path.c_str(), wanted) != 0) return DosErrorFromErrno(errno);
  return DosOk;
}

DosStatus GetFileStamp(std::string_view dos, uint32_t& stamp) {
  std::string path;
  struct stat st {};
  uint16_t rc = StatDos(dos, path, st);
  if (rc != DosOk) return rc;
  stamp = StampFromUnixTime(static_cast<int64_t>(st.st_mtime));
  return DosOk;
}

DosStatus SetFileStamp(std::string_view dos, uint32_t stamp) {
  std::string path;
  uint16_t rc = DosToHost(dos, path);
  if (rc != DosOk) return rc;
  struct timespec times[2] {};
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(UnixTimeFromStamp(stamp));
  times[1].tv_nsec = 0;
  if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) return host::ErrorForPath(errno, path);
  return DosOk;
}

DosStatus GetFileSize(std::string_view dos, int64_t& size) {
  std::string path;
  struct stat st {};
  uint16_t rc = StatDos(dos, path, st);
  if (rc != DosOk) return rc;
  if (!S_ISREG(st.st_mode)) return DosAccessDenied;
  size = static_cast<int64_t>(st.st_size);
  return DosOk;
}

}  // namespace platform

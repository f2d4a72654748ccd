// Creating and removing folders by DOS path.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/dos_fs.h"
#include "platform/dos_path_parts.h"

namespace platform {
namespace {

// Whether a folder is the current one, however it is named (a link or
// another mount of it).
bool IsCurrentFolder(const struct stat& folder) {
  struct stat current {};
  return ::stat(".", &current) == 0 && folder.st_dev == current.st_dev && folder.st_ino == current.st_ino;
}

}  // namespace

// One level, as DOS does: a missing parent is "path not found".
DosStatus MakeDirectory(std::string_view dos) {
  std::string path;
  uint16_t rc = DosToHost(dos, path);
  if (rc != DosOk) return rc;
  if (::mkdir(path.c_str(), 0777) == 0) return DosOk;
  int err = errno;
  if (err == EEXIST) return DosAccessDenied;
  if (err == ENOENT || err == ENOTDIR) return DosPathNotFound;
  return DosErrorFromErrno(err);
}

DosStatus RemoveDirectory(std::string_view dos) {
  std::string path;
  struct stat st {};
  uint16_t rc = dospath::ToHost(dos, path, &st);
  if (rc != DosOk) return rc;
  // The look-up's own lstat answers unless the path is a link (followed).
  if ((st.st_nlink == 0 || S_ISLNK(st.st_mode)) && ::stat(path.c_str(), &st) != 0) return DosPathNotFound;
  if (!S_ISDIR(st.st_mode)) return DosPathNotFound;
  if (IsCurrentFolder(st)) return DosCurrentDirectory;
  if (::rmdir(path.c_str()) == 0) return DosOk;
  int err = errno;
  if (err == ENOENT || err == ENOTDIR) return DosPathNotFound;
  return DosErrorFromErrno(err);
}

}  // namespace platform

// Creating and removing folders by DOS path.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/dos_fs.h"
#include "platform/host_path.h"

namespace platform {
namespace {

// The same folder, however it is named (a link or another mount of it).
bool SameFolder(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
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
  uint16_t rc = DosToHost(dos, path);
  if (rc != DosOk) return rc;
  if (!host::IsDirectory(path)) return DosPathNotFound;
  if (SameFolder(path, ".")) return DosCurrentDirectory;
  if (::rmdir(path.c_str()) == 0) return DosOk;
  int err = errno;
  if (err == ENOENT || err == ENOTDIR) return DosPathNotFound;
  return DosErrorFromErrno(err);
}

}  // namespace platform

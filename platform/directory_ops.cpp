// Creating and removing folders by DOS path.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/dos_fs.h"
#include "platform/folder_names.h"
#include "platform/host_path.h"

namespace platform {
namespace {

std::string RealPath(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return path;
  std::string out = real;
  std::free(real);
  return out;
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
  if (RealPath(path) == RealPath(host::CurrentDirectory())) return DosCurrentDirectory;
  if (::rmdir(path.c_str()) == 0) {
    // A kept read of the folder would hold it on the disk until forgotten.
    names::ForgetFolder(path);
    return DosOk;
  }
  int err = errno;
  if (err == ENOENT || err == ENOTDIR) return DosPathNotFound;
  return DosErrorFromErrno(err);
}

}  // namespace platform

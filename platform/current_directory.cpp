// The current directory and the program's own path, seen as DOS paths.
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/dos_fs.h"
#include "platform/drive_map.h"
#include "platform/host_path.h"

namespace platform {

std::string CurrentDirectory() {
  std::string dos;
  if (HostToDos(host::CurrentDirectory(), dos)) return dos;
  // Started outside every drive: the program works from the first drive's root.
  char letter = drives::FirstDrive();
  return std::string(1, letter == 0 ? 'C' : letter) + ":\\";
}

uint16_t ChangeDirectory(std::string_view dos) {
  std::string path;
  uint16_t rc = DosToHost(dos, path);
  if (rc != DosOk) return rc;
  if (chdir(path.c_str()) != 0) {
    int err = errno;
    return (err == ENOENT || err == ENOTDIR) ? static_cast<uint16_t>(DosPathNotFound) : DosErrorFromErrno(err);
  }
  return DosOk;
}

std::string OwnExecutablePath() {
  std::string buf(PATH_MAX, '\0');
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
  if (n <= 0) return std::string();
  buf.resize(static_cast<size_t>(n));
  // Once a new configuration has been renamed over the executable, the
  // system names the running file "... (deleted)"; the path is still ours.
  constexpr std::string_view deleted = " (deleted)";
  if (buf.size() > deleted.size() && buf.compare(buf.size() - deleted.size(), deleted.size(), deleted) == 0) {
    buf.resize(buf.size() - deleted.size());
  }
  std::string dos;
  return HostToDos(buf, dos) ? dos : std::string();
}

}  // namespace platform

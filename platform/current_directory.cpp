// The current directory and the program's own path, seen as DOS paths.
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/dos_fs.h"
#include "platform/dos_path_parts.h"
#include "platform/exe_config.h"
#include "platform/drive_map.h"
#include "platform/host_path.h"

namespace platform {

std::string CurrentDirectory() {
  std::string dos;
  if (dospath::CurrentDirectoryToDos(dos)) return dos;
  // Started outside every drive: the program works from the first drive's root.
  char letter = drives::FirstDrive();
  return std::string(1, letter == 0 ? 'C' : letter) + ":\\";
}

DosStatus ChangeDirectory(std::string_view dos) {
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
  std::string dos;
  return HostToDos(OwnExecutableHostPath(), dos) ? dos : std::string();
}

}  // namespace platform

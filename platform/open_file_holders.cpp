// Which other processes hold a file open: every descriptor under /proc that
// leads to the same file (device and inode). Processes of other users stay
// hidden unless this one may look at them.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/host_path.h"

namespace platform {
namespace {

bool IsNumber(const char* text) {
  if (*text == '\0') return false;
  for (; *text != '\0'; ++text) {
    if (*text < '0' || *text > '9') return false;
  }
  return true;
}

bool HoldsFile(const std::string& fdDir, const struct stat& file) {
  DIR* dir = ::opendir(fdDir.c_str());
  if (dir == nullptr) return false;
  bool holds = false;
  while (const struct dirent* entry = ::readdir(dir)) {
    if (!IsNumber(entry->d_name)) continue;
    struct stat st {};
    if (::stat((fdDir + "/" + entry->d_name).c_str(), &st) == 0 && st.st_dev == file.st_dev &&
        st.st_ino == file.st_ino) {
      holds = true;
      break;
    }
  }
  ::closedir(dir);
  return holds;
}

}  // namespace

DosStatus ProcessesHoldingFile(std::string_view dos, std::vector<int>& pids) {
  pids.clear();
  std::string path;
  if (uint16_t rc = DosToHost(dos, path); rc != DosOk) return rc;
  struct stat file {};
  if (::stat(path.c_str(), &file) != 0) return host::ErrorForPath(errno, path);
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return DosErrorFromErrno(errno);
  const int self = static_cast<int>(::getpid());
  while (const struct dirent* entry = ::readdir(proc)) {
    if (!IsNumber(entry->d_name)) continue;
    const int pid = std::atoi(entry->d_name);
    if (pid == self) continue;
    if (HoldsFile(std::string("/proc/") + entry->d_name + "/fd", file)) pids.push_back(pid);
  }
  ::closedir(proc);
  return DosOk;
}

}  // namespace platform

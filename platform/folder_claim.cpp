#include "platform/folder_claim.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/host_path.h"

namespace platform {

namespace {

constexpr std::string_view LockSuffix = ".veltrane-lock";
// A lock file on its way to its final name: "<suffix>.<pid>.<n>".
constexpr std::string_view PendingPrefix = ".veltrane-lock.";

struct Claim {
  std::string dosFolder;
  std::string hostFolder;
  std::string realFolder;  // the host folder with every link resolved
  std::string lockPath;
  int fd = -1;
  dev_t device = 0;
  ino_t inode = 0;
};

std::vector<Claim> claims;
unsigned pendingCount = 0;

std::string LockPathFor(const std::string& hostFolder) {
  return host::Join(host::Parent(hostFolder), "." + std::string(host::Split(hostFolder).back()) +
                                                   std::string(LockSuffix));
}

// The lock file is still the one at its name (no later run replaced it).
bool StillAtItsName(int fd, const std::string& path) {
  struct stat held {}, named {};
  return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

// Opens and locks a lock file without waiting; -1 when a live run holds it.
int TakeLock(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !StillAtItsName(fd, path)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The path with every link resolved; the path itself when it cannot be.
std::string Resolved(const std::string& path) {
  std::string real;
  return host::RealPath(path, real) ? real : path;
}

void Keep(const std::string& dosFolder, const std::string& hostFolder, const std::string& lockPath, int fd) {
  Claim claim{dosFolder, hostFolder, Resolved(hostFolder), lockPath, fd, 0, 0};
  struct stat st {};
  if (::fstat(fd, &st) == 0) {
    claim.device = st.st_dev;
    claim.inode = st.st_ino;
  }
  // An older claim of the same name is stale: its folder was removed
  // behind this process's back.
  for (auto it = claims.begin(); it != claims.end();) {
    if (it->dosFolder == dosFolder) {
      ::close(it->fd);
      it = claims.erase(it);
    } else {
      ++it;
    }
  }
  claims.push_back(claim);
}

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

bool MakeClaimedFolder(const std::string& dosFolder) {
  std::string hostFolder;
  if (DosToHost(dosFolder, hostFolder) != DosOk || host::Split(hostFolder).empty()) return false;
  // Locked before it has its name, so that no other run ever sees the lock
  // file of a live folder unlocked.
  const std::string pending = host::Join(host::Parent(hostFolder), std::string(PendingPrefix) +
                                                                       std::to_string(::getpid()) + "." +
                                                                       std::to_string(++pendingCount));
  const int fd = ::open(pending.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // Made under the host name just resolved: resolving again would look for
  // it a second time.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::mkdir(hostFolder.c_str(), 0777) != 0) {
    ::unlink(pending.c_str());
    ::close(fd);
    return false;
  }
  const std::string lockPath = LockPathFor(hostFolder);
  if (::rename(pending.c_str(), lockPath.c_str()) != 0) {
    // The folder is made; without its lock file it is only never taken over.
    ::unlink(pending.c_str());
    ::close(fd);
    return true;
  }
  Keep(dosFolder, hostFolder, lockPath, fd);
  return true;
}

void ReleaseFolderClaim(const std::string& dosFolder) {
  auto it = std::find_if(claims.begin(), claims.end(), [&](const Claim& c) { return c.dosFolder == dosFolder; });
  if (it == claims.end()) return;
  // A folder that could not be wholly removed keeps its lock file, for a
  // later run to take over; a later run that made a folder of the same name
  // may have put its own lock file there: that one stays too.
  struct stat named {}, folder {};
  const bool folderGone = ::lstat(it->hostFolder.c_str(), &folder) != 0;
  if (folderGone && ::stat(it->lockPath.c_str(), &named) == 0 && named.st_dev == it->device &&
      named.st_ino == it->inode)
    ::unlink(it->lockPath.c_str());
  ::close(it->fd);
  claims.erase(it);
}

bool InsideClaimedFolder(const std::string& hostPath) {
  if (claims.empty()) return false;
  const std::string path = Resolved(hostPath);
  for (const Claim& c : claims) {
    const std::string& folder = c.realFolder;
    if (path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                           path[folder.size()] == '/'))
      return true;
  }
  return false;
}

std::vector<std::string> TakeAbandonedFolders(const std::string& dosParent) {
  std::vector<std::string> taken;
  std::string hostParent;
  if (DosToHost(dosParent, hostParent) != DosOk) return taken;
  DIR* dir = ::opendir(hostParent.c_str());
  if (dir == nullptr) return taken;
  std::vector<std::string> names;
  while (dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
  ::closedir(dir);

  for (const std::string& name : names) {
    const std::string lockPath = host::Join(hostParent, name);
    if (name.rfind(PendingPrefix, 0) == 0) {
      // A lock file its run never gave a name: nothing else refers to it.
      const int fd = TakeLock(lockPath);
      if (fd >= 0) {
        ::unlink(lockPath.c_str());
        ::close(fd);
      }
      continue;
    }
    if (name.size() <= LockSuffix.size() + 1 || name[0] != '.' || !EndsWith(name, LockSuffix)) continue;
    const int fd = TakeLock(lockPath);
    if (fd < 0) continue;
    const std::string hostFolder = host::Join(hostParent, name.substr(1, name.size() - 1 - LockSuffix.size()));
    struct stat st {};
    std::string dosFolder;
    if (::lstat(hostFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || !HostToDos(hostFolder, dosFolder)) {
      ::unlink(lockPath.c_str());
      ::close(fd);
      continue;
    }
    Keep(dosFolder, hostFolder, lockPath, fd);
    taken.push_back(dosFolder);
  }
  return taken;
}

}  // namespace platform

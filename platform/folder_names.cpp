#include "platform/folder_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace platform::names {

namespace {

// Enough for the folders one upload touches (its own, the board's, the
// work drive's, the companion files', the programs').
constexpr size_t MaxKeptFolders = 32;
// The folder's own attributes count too: a folder no longer readable must
// fail a look-up as a fresh read would.
constexpr uint32_t EntryChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                  IN_MOVE_SELF | IN_ATTRIB | IN_ONLYDIR;

struct KeptFolder {
  std::string path;
  int folder = -1;  // the folder read, open, to check a reported name in
  int watch = -1;
  dev_t device = 0;
  ino_t inode = 0;
  std::shared_ptr<std::vector<std::string>> names;  // null once it cannot be brought up to date
  uint64_t lastUse = 0;
};

struct FolderCache {
  int notify = -1;  // the kernel's watch queue; -1 when there is none
  bool started = false;
  std::vector<KeptFolder> kept;
  uint64_t uses = 0;
};

FolderCache cache;
FolderRead lastRead = FolderRead::Failed;

void Forget(KeptFolder& k) {
  if (k.folder >= 0) ::close(k.folder);
  k.folder = -1;
}

// A child made by fork shares the watch queue with its parent: it starts
// over with none of the parent's folders.
void ForgetInChild() {
  if (cache.notify >= 0) ::close(cache.notify);
  cache.notify = -1;
  cache.started = false;
  for (KeptFolder& k : cache.kept) Forget(k);
  cache.kept.clear();
}

void Start() {
  if (cache.started) return;
  cache.started = true;
  cache.notify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  static bool forkHandled = false;
  if (!forkHandled) {
    forkHandled = true;
    ::pthread_atfork(nullptr, nullptr, ForgetInChild);
  }
}

// Removes the kernel's watch once no kept folder uses it.
void ReleaseWatch(int watch) {
  if (watch < 0) return;
  const bool used = std::any_of(cache.kept.begin(), cache.kept.end(), [&](const KeptFolder& k) { return k.watch == watch; });
  if (!used) (void)::inotify_rm_watch(cache.notify, watch);
}

void DropWatch(int watch) {
  for (KeptFolder& k : cache.kept) {
    if (k.watch == watch) {
      k.watch = -1;
      k.names.reset();
    }
  }
}

// A reported entry is looked at again in the folder itself: whatever the
// change (made, removed, renamed, swapped with another), the name is kept
// exactly when the entry is there now. A change after this look is
// reported again.
void CheckReportedName(KeptFolder& k, std::string_view name) {
  if (!k.names) return;
  struct stat st {};
  const std::string entry(name);
  bool present = ::fstatat(k.folder, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  if (!present && errno != ENOENT) {
    k.names.reset();  // no answer: the folder is read again
    return;
  }
  const auto at = std::lower_bound(k.names->begin(), k.names->end(), entry);
  const bool listed = at != k.names->end() && *at == entry;
  if (present == listed) return;
  // Changed in place unless a caller still holds the names handed out.
  const auto offset = at - k.names->begin();
  if (k.names.use_count() > 1) k.names = std::make_shared<std::vector<std::string>>(*k.names);
  const auto to = k.names->begin() + offset;
  if (present)
    k.names->insert(to, entry);
  else
    k.names->erase(to);
}

// Takes every reported change off the queue and brings what it touched up
// to date.
void TakeChanges() {
  alignas(inotify_event) char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(cache.notify, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // EAGAIN: nothing more reported
    size_t at = 0;
    while (at + sizeof(inotify_event) <= static_cast<size_t>(n)) {
      inotify_event event{};
      std::memcpy(&event, buffer + at, sizeof event);
      const char* namePart = buffer + at + sizeof event;
      at += sizeof event + event.len;
      if (at > static_cast<size_t>(n)) break;
      if ((event.mask & IN_Q_OVERFLOW) != 0) {
        for (KeptFolder& k : cache.kept) k.names.reset();
      } else if ((event.mask & IN_IGNORED) != 0) {
        DropWatch(event.wd);
      } else {
        const std::string_view name(namePart, ::strnlen(namePart, event.len));
        for (KeptFolder& k : cache.kept) {
          if (k.watch != event.wd) continue;
          if ((event.mask & (IN_DELETE_SELF | IN_MOVE_SELF)) != 0 || name.empty())
            k.names.reset();
          else if ((event.mask & IN_ATTRIB) == 0)  // an entry's attributes leave its name alone
            CheckReportedName(k, name);
        }
      }
    }
  }
}

// Local file systems: every change of their folders passes through this
// kernel, which reports it. Network and user-space file systems change
// behind its back.
bool ChangesAllSeen(int dirFd) {
  struct statfs fs {};
  if (::fstatfs(dirFd, &fs) != 0) return false;
  switch (static_cast<uint64_t>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

// Reads the folder open on dirFd (and closes it).
bool ReadNames(int dirFd, std::vector<std::string>& out) {
  DIR* dir = ::fdopendir(dirFd);
  if (dir == nullptr) {
    ::close(dirFd);
    return false;
  }
  while (dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    out.emplace_back(name);
  }
  ::closedir(dir);
  std::sort(out.begin(), out.end());
  return true;
}

void Keep(const std::string& hostDir, int folder, int watch, const struct stat& st,
          const std::shared_ptr<std::vector<std::string>>& names) {
  auto same = std::find_if(cache.kept.begin(), cache.kept.end(), [&](const KeptFolder& k) { return k.path == hostDir; });
  if (same == cache.kept.end()) {
    if (cache.kept.size() >= MaxKeptFolders) {
      auto oldest = std::min_element(cache.kept.begin(), cache.kept.end(),
                                     [](const KeptFolder& a, const KeptFolder& b) { return a.lastUse < b.lastUse; });
      const int oldWatch = oldest->watch;
      Forget(*oldest);
      cache.kept.erase(oldest);
      if (oldWatch != watch) ReleaseWatch(oldWatch);
    }
    cache.kept.push_back({hostDir, -1, -1, 0, 0, nullptr, 0});
    same = cache.kept.end() - 1;
  }
  const int oldWatch = same->watch;
  Forget(*same);
  same->folder = folder;
  same->watch = watch;
  ReleaseWatch(oldWatch);
  same->device = st.st_dev;
  same->inode = st.st_ino;
  same->names = names;
  same->lastUse = ++cache.uses;
}

}  // namespace

HostNames FolderHostNames(const std::string& hostDir) {
  Start();
  struct stat st {};
  if (cache.notify >= 0) {
    TakeChanges();
    if (::stat(hostDir.c_str(), &st) == 0) {
      for (KeptFolder& k : cache.kept) {
        if (k.path == hostDir && k.names && k.watch >= 0 && k.device == st.st_dev && k.inode == st.st_ino) {
          k.lastUse = ++cache.uses;
          lastRead = FolderRead::Kept;
          return k.names;
        }
      }
    }
  }
  const int dirFd = ::open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) {
    lastRead = FolderRead::Failed;
    return nullptr;
  }
  // The watch goes on the very folder opened, before it is read: whatever
  // changes from here on is reported, and what changed before is read.
  int watch = -1;
  int folder = -1;
  if (cache.notify >= 0 && ::fstat(dirFd, &st) == 0 && ChangesAllSeen(dirFd)) {
    const std::string opened = "/proc/self/fd/" + std::to_string(dirFd);
    watch = ::inotify_add_watch(cache.notify, opened.c_str(), EntryChanges);
    if (watch >= 0) folder = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    if (folder < 0) watch = -1;  // without a handle of its own the folder is not kept
  }
  auto names = std::make_shared<std::vector<std::string>>();
  if (!ReadNames(dirFd, *names)) {
    if (folder >= 0) ::close(folder);
    lastRead = FolderRead::Failed;
    return nullptr;
  }
  if (watch >= 0) {
    Keep(hostDir, folder, watch, st, names);
    lastRead = FolderRead::ReadAndKept;
  } else {
    lastRead = FolderRead::ReadUnkept;
  }
  return names;
}

void ForgetFolder(const std::string& hostDir) {
  for (auto it = cache.kept.begin(); it != cache.kept.end(); ++it) {
    if (it->path != hostDir) continue;
    const int watch = it->watch;
    Forget(*it);
    cache.kept.erase(it);
    ReleaseWatch(watch);
    return;
  }
}

FolderRead LastFolderRead() { return lastRead; }

}  // namespace platform::names

#include "platform/folder_names.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string_view>

namespace platform::names {

namespace {

constexpr size_t KeptFolders = 16;
constexpr time_t SettledSeconds = 2;

// Whether a later change of a folder on a file system always bears a later
// time than the folder's present one.
enum class ChangeTimes {
  Distinct,  // a change after the times were read gets a time of its own
  Ticked,    // only once the clock has moved past the last change
  Unknown,   // a network or virtual file system: never kept
};

struct DeviceTimes {
  dev_t device;
  ChangeTimes times;
};
std::vector<DeviceTimes> deviceTimes;

// Linux 6.13 brought ext4, XFS and Btrfs their fine-grained times after a
// read of them. (tmpfs has them too, but gives a folder the time of the
// entry it removes or replaces, which can be the folder's own time again.)
bool KernelGivesDistinctTimes() {
  static const bool distinct = [] {
    utsname u{};
    int major = 0, minor = 0;
    if (::uname(&u) != 0 || std::sscanf(u.release, "%d.%d", &major, &minor) != 2) return false;
    return major > 6 || (major == 6 && minor >= 13);
  }();
  return distinct;
}

// The type name the mount table gives the file system of a device ("ext4"),
// as ext2 and ext3 share ext4's magic number but not its times.
std::string MountedType(dev_t device) {
  // Plain stdio: a stream object would bring in the locale's memory for one read.
  FILE* in = std::fopen("/proc/self/mountinfo", "re");
  if (in == nullptr) return "";
  const std::string id = std::to_string(major(device)) + ":" + std::to_string(minor(device));
  std::string type;
  char* buffer = nullptr;
  size_t capacity = 0;
  while (type.empty() && ::getline(&buffer, &capacity, in) > 0) {
    // "36 35 98:0 /root /mnt rw,noatime shared:1 - ext4 /dev/sda1 rw"
    const std::string_view line = buffer;
    const size_t a = line.find(' ');
    const size_t b = a == std::string_view::npos ? a : line.find(' ', a + 1);
    const size_t c = b == std::string_view::npos ? b : line.find(' ', b + 1);
    if (c == std::string_view::npos || line.substr(b + 1, c - b - 1) != id) continue;
    const size_t dash = line.find(" - ");
    if (dash == std::string_view::npos) continue;
    const size_t end = line.find_first_of(" \n", dash + 3);
    type = std::string(line.substr(dash + 3, end == std::string_view::npos ? std::string_view::npos : end - dash - 3));
  }
  std::free(buffer);
  std::fclose(in);
  return type;
}

ChangeTimes TimesOf(const std::string& hostDir, dev_t device) {
  for (const DeviceTimes& d : deviceTimes) {
    if (d.device == device) return d.times;
  }
  struct statfs fs {};
  ChangeTimes times = ChangeTimes::Unknown;
  if (::statfs(hostDir.c_str(), &fs) == 0) {
    switch (static_cast<unsigned long>(fs.f_type)) {
      case 0xEF53:  // ext2, ext3, ext4
        times = KernelGivesDistinctTimes() && MountedType(device) == "ext4" ? ChangeTimes::Distinct
                                                                           : ChangeTimes::Ticked;
        break;
      case 0x58465342:  // XFS
      case 0x9123683E:  // Btrfs
        times = KernelGivesDistinctTimes() ? ChangeTimes::Distinct : ChangeTimes::Ticked;
        break;
      case 0xF2F52010:  // F2FS
      case 0x01021994:  // tmpfs
        times = ChangeTimes::Ticked;
        break;
      default:
        break;
    }
  }
  deviceTimes.push_back({device, times});
  return times;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool Unchanged(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && SameTime(a.st_ctim, b.st_ctim) &&
         SameTime(a.st_mtim, b.st_mtim);
}

// Whether a change after `st` was taken is sure to alter the folder's times.
bool LaterChangesShow(const std::string& hostDir, const struct stat& st) {
  switch (TimesOf(hostDir, st.st_dev)) {
    case ChangeTimes::Distinct:
      // Only where times have more than whole seconds (an ext4 made with
      // small inodes keeps seconds only, and one second holds many changes).
      if (st.st_ctim.tv_nsec != 0) return true;
      [[fallthrough]];
    case ChangeTimes::Ticked: {
      timespec now{};
      ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
      const time_t latest = std::max(st.st_ctim.tv_sec, st.st_mtim.tv_sec);
      return latest + SettledSeconds < now.tv_sec;
    }
    case ChangeTimes::Unknown:
      break;
  }
  return false;
}

struct KeptRead {
  std::string hostDir;
  struct stat before {};
  HostNames names;
};
// Guards the kept reads and the file system kinds: a look-up may come from
// any thread.
std::mutex keptLock;
std::vector<KeptRead> kept;  // the most recently used first

thread_local FolderRead lastRead = FolderRead::Failed;

HostNames ReadFolder(const std::string& hostDir) {
  DIR* dir = opendir(hostDir.c_str());
  if (dir == nullptr) return nullptr;
  auto names = std::make_shared<std::vector<std::string>>();
  while (dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    names->emplace_back(name);
  }
  closedir(dir);
  return names;
}

}  // namespace

HostNames FolderHostNames(const std::string& hostDir) {
  // The folder's times are read before the folder itself, so that whatever
  // changes from here on shows in them.
  struct stat before {};
  if (::stat(hostDir.c_str(), &before) != 0 || !S_ISDIR(before.st_mode)) {
    HostNames names = ReadFolder(hostDir);
    lastRead = names ? FolderRead::ReadUnkept : FolderRead::Failed;
    return names;
  }
  bool keep = false;
  {
    const std::lock_guard<std::mutex> guard(keptLock);
    const auto known =
        std::find_if(kept.begin(), kept.end(), [&](const KeptRead& k) { return k.hostDir == hostDir; });
    if (known != kept.end()) {
      if (Unchanged(known->before, before)) {
        std::rotate(kept.begin(), known, known + 1);
        lastRead = FolderRead::Kept;
        return kept.front().names;
      }
      kept.erase(known);
    }
    keep = LaterChangesShow(hostDir, before);
  }
  HostNames names = ReadFolder(hostDir);
  if (!names) {
    lastRead = FolderRead::Failed;
    return nullptr;
  }
  lastRead = keep ? FolderRead::ReadAndKept : FolderRead::ReadUnkept;
  if (keep) {
    const std::lock_guard<std::mutex> guard(keptLock);
    std::erase_if(kept, [&](const KeptRead& k) { return k.hostDir == hostDir; });
    if (kept.size() >= KeptFolders) kept.pop_back();
    kept.insert(kept.begin(), KeptRead{hostDir, before, names});
  }
  return names;
}

FolderGlance GlanceAtFolder(const std::string& hostDir) {
  FolderGlance glance;
  struct stat now {};
  if (::stat(hostDir.c_str(), &now) != 0 || !S_ISDIR(now.st_mode)) return glance;
  const std::lock_guard<std::mutex> guard(keptLock);
  // A network share answers every question about a name with a round trip
  // of its own: there a folder is rather read than asked about name by name.
  if (TimesOf(hostDir, now.st_dev) == ChangeTimes::Unknown) return glance;
  // A folder's size grows with its entries, some 32 bytes for a short name,
  // but a first block may hold two hundred of them or one: it counts as few.
  const auto bytes = static_cast<size_t>(now.st_size);
  glance.entries = bytes <= 4096 ? bytes / 256 : bytes / 32;
  const auto known = std::find_if(kept.begin(), kept.end(), [&](const KeptRead& k) { return k.hostDir == hostDir; });
  if (known == kept.end()) return glance;
  if (Unchanged(known->before, now))
    glance.kept = known->names;
  else
    glance.entries = known->names->size();  // a change seldom adds or takes many
  return glance;
}

FolderRead LastFolderRead() { return lastRead; }

}  // namespace platform::names

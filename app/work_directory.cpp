#include "app/work_directory.h"

#include <algorithm>
#include <vector>

#include "config/choices.h"
#include "config/config_record.h"
#include "config/utility_startup.h"
#include "platform/clock.h"
#include "platform/dos_fs.h"
#include "platform/dos_path_text.h"
#include "platform/folder_claim.h"
#include "state/start_state.h"
#include "status/log_file.h"
#include "status/status_screen.h"

namespace app {

namespace {

constexpr uint8_t PlainFiles = platform::AttrReadOnly | platform::AttrHidden | platform::AttrSystem |
                               platform::AttrArchive;
constexpr int MaxPasses = 16;
constexpr uint8_t AllEntries = PlainFiles | platform::AttrDirectory;

// The work directories this run made and has not removed yet, oldest first.
std::vector<std::string> liveDirectories;

// The configured work drive, or the current drive when none is mapped.
char WorkDriveLetter() {
  const char letter = platform::names::Upper(config::Config.WorkDrive);
  if (letter >= 'A' && letter <= 'Z' && !platform::DriveRoot(letter).empty()) return letter;
  std::string current = platform::CurrentDirectory();
  return current.empty() ? 'C' : current[0];
}

std::string WithoutTrailingBackslash(std::string_view dir) {
  std::string d(dir);
  while (d.size() > 3 && d.back() == '\\') d.pop_back();
  return d;
}

// Leaves the tree's folders before removing one, as DOS cannot remove the
// current directory, and comes back to the start-up directory afterwards.
void RemoveFolder(const std::string& dir) {
  if (dir.size() >= 2 && dir[1] == ':') (void)platform::ChangeDirectory(dir.substr(0, 2) + "\\");
  (void)platform::RemoveDirectory(dir);  // the passes of ClearWorkDirectory retry what stays
  (void)platform::ChangeDirectory(state::StartDirectory);
}

}  // namespace

std::string WorkDirectoryName(int hour, int minute, int second) {
  return "x" + std::to_string(1000 * hour + 10 * minute + second) + "x";
}

namespace {

// The k-th name tried for a work directory: the base, then with a letter,
// then with a number as extension.
constexpr int WorkDirectoryVariants = 1 + 26 + 999;
std::string WorkDirectoryVariant(const std::string& base, int k) {
  if (k == 0) return base;
  if (k <= 26) return base + static_cast<char>('A' + k - 1);
  return base + "." + std::to_string(k - 26);
}

}  // namespace

std::string MakeWorkDirectory() {
  platform::LocalTime now = platform::Now();
  const std::string base = WorkDirectoryName(now.hour, now.minute, now.second);
  const std::string root = std::string(1, WorkDriveLetter()) + ":\\";
  // The time of day repeats within a second and across minutes, and an
  // archive inside an archive needs a second folder while the first is in
  // use, so a name already present (from this run, another node or an
  // aborted run) is never shared: the next free variant is taken instead.
  // Creation itself is the test (it fails on a file or folder of the name,
  // in any case), so two processes cannot both get one name.
  for (int k = 0; k < WorkDirectoryVariants; ++k) {
    const std::string path = root + WorkDirectoryVariant(base, k);
    // Claimed for this run while it lives, so that a later run can tell it
    // from the folder of a run that was killed.
    if (platform::MakeClaimedFolder(path)) {
      std::erase(liveDirectories, path);  // one of that name removed by others
      liveDirectories.push_back(path);
      return path;
    }
  }
  return "";
}

void ClearWorkDirectory(std::string_view dir, uint32_t& stamp) {
  if (dir.empty()) return;
  status::ShowStatus(status::Step::EraseWork, status::LastStatusText);
  const std::string d = WithoutTrailingBackslash(dir);
  const config::TimeStamp option = config::Config.TimeStampOption;

  // Names that differ only in case appear under aliases that change once
  // one of them is gone, so the folder is searched again while a pass
  // removes some entries but not all it found. Every subfolder goes, hidden
  // and read-only ones too: a folder left behind would keep the work
  // directory on the drive for good.
  std::vector<platform::DirEntry> entries;
  for (int pass = 0; pass < MaxPasses; ++pass) {
    bool removed = false;
    bool left = false;
    (void)platform::FindFiles(d + "\\*.*", AllEntries, entries);
    for (const platform::DirEntry& e : entries) {
      if ((e.attr & platform::AttrDirectory) != 0) continue;
      const auto fileTime = static_cast<int32_t>(e.stamp);
      if (option == config::TimeStamp::Youngest && fileTime > static_cast<int32_t>(stamp)) stamp = e.stamp;
      if (option == config::TimeStamp::Oldest && fileTime < static_cast<int32_t>(stamp)) stamp = e.stamp;
      const bool erased = platform::EraseFile(d + "\\" + e.name) == platform::DosOk;
      removed = removed || erased;
      left = left || !erased;
    }
    for (const platform::DirEntry& e : entries) {
      if ((e.attr & platform::AttrDirectory) == 0) continue;
      ClearWorkDirectory(d + "\\" + e.name + "\\", stamp);
      RemoveFolder(d + "\\" + e.name);
      const bool gone = !platform::DirectoryExists(d + "\\" + e.name);
      removed = removed || gone;
      left = left || !gone;
    }
    if (!removed || !left) break;
  }
  RemoveFolder(d);
  const auto live = std::find(liveDirectories.begin(), liveDirectories.end(), d);
  if (live != liveDirectories.end()) {
    liveDirectories.erase(live);
    platform::ReleaseFolderClaim(d);
  }
}

void RemoveUnfinishedWorkDirectories() {
  uint32_t unusedStamp = 0;
  while (!liveDirectories.empty()) {
    const std::string dir = liveDirectories.back();
    ClearWorkDirectory(dir, unusedStamp);
    // ClearWorkDirectory takes it off the list; this only guards the loop.
    if (!liveDirectories.empty() && liveDirectories.back() == dir) liveDirectories.pop_back();
  }
}

void RemoveAbandonedWorkDirectories() {
  const std::string root = std::string(1, WorkDriveLetter()) + ":\\";
  for (const std::string& dir : platform::TakeAbandonedFolders(root)) {
    liveDirectories.push_back(dir);
    uint32_t unusedStamp = 0;
    ClearWorkDirectory(dir, unusedStamp);
    status::WriteLog("Removed work directory " + dir + " of an ended run");
  }
}

}  // namespace app

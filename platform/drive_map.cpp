#include "platform/drive_map.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/dos_fs.h"
#include "platform/host_path.h"

namespace platform {
namespace {

// The drive map is process-global, read once from VELTRANE_DRIVES.
struct DriveMap {
  bool loaded = false;
  std::array<std::string, 26> roots;  // resolved host folder, "" = unmapped
  std::string fault;                  // the first bad entry, "" = sound
  bool builtIn = false;               // no map was given: DefaultMap()
};

DriveMap& Map() {
  static DriveMap map;
  return map;
}

int Index(char letter) {
  if (letter >= 'a' && letter <= 'z') return letter - 'a';
  if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  return -1;
}

// Folders are resolved when they exist so that paths the system hands us
// (the current directory, /proc/self/exe) match them by prefix.
std::string ResolveRoot(std::string_view folder) {
  const std::string abs = host::Absolute(folder);
  std::string real;
  return host::RealPath(abs, real) ? real : abs;
}

// What is wrong with one entry of the map ("" when it is sound). An entry
// is a drive letter, "=" and an absolute folder, nothing around them: a
// guess at what a blank or a doubled letter meant could put the board's
// files on the wrong folder.
std::string EntryFault(std::string_view entry, const std::array<std::string, 26>& roots) {
  const std::string quoted = "\"" + std::string(entry) + "\"";
  if (entry.front() == ' ' || entry.back() == ' ' || entry.front() == '\t' || entry.back() == '\t')
    return quoted + " has blanks around it";
  if (entry.size() < 2 || entry[1] != '=' || Index(entry[0]) < 0)
    return quoted + " is not a drive letter, \"=\" and a folder";
  std::string_view folder = entry.substr(2);
  if (folder.empty()) return quoted + " names no folder";
  if (folder.front() != '/') return quoted + " names no absolute folder";
  if (!roots[static_cast<size_t>(Index(entry[0]))].empty())
    return quoted + " maps drive " + std::string(1, static_cast<char>(entry[0] & ~0x20)) + ": a second time";
  return std::string();
}

// Takes every sound entry; the first bad one is kept as the map's fault.
// Empty entries (";;", a ";" at the end) are nothing.
void Load(std::string_view spec) {
  DriveMap& map = Map();
  map.loaded = true;
  map.builtIn = false;
  map.roots.fill(std::string());
  map.fault.clear();
  size_t i = 0;
  while (i <= spec.size()) {
    size_t j = spec.find(';', i);
    if (j == std::string_view::npos) j = spec.size();
    std::string_view entry = spec.substr(i, j - i);
    i = j + 1;
    if (entry.empty()) continue;
    std::string fault = EntryFault(entry, map.roots);
    if (!fault.empty()) {
      if (map.fault.empty()) map.fault = "VELTRANE_DRIVES: the entry " + fault;
      continue;
    }
    map.roots[static_cast<size_t>(Index(entry[0]))] = ResolveRoot(entry.substr(2));
  }
}

// Without a map the host's root is C:, and the work drive W: is the
// system's folder for temporary files, so that work folders are not made
// at the root of the host.
std::string DefaultMap() {
  std::string temp = "/var/tmp";
  // Only a TMPDIR that makes a sound entry: an absolute folder with no ";"
  // and no blank at its end.
  if (const char* dir = std::getenv("TMPDIR"); dir != nullptr && dir[0] == '/') {
    const std::string_view text(dir);
    if (text.find(';') == std::string_view::npos && text.back() != ' ' && text.back() != '\t' &&
        host::IsDirectory(dir))
      temp = dir;
  }
  return "C=/;" + std::string(1, DefaultWorkDriveLetter) + "=" + temp;
}

void EnsureLoaded() {
  if (Map().loaded) return;
  const char* env = std::getenv("VELTRANE_DRIVES");
  if (env != nullptr && *env != '\0') {
    Load(env);
  } else {
    Load(DefaultMap());
    Map().builtIn = true;
  }
}

}  // namespace

void SetDriveMap(std::string_view spec) { Load(spec); }

std::string DriveMapFault() {
  EnsureLoaded();
  return Map().fault;
}

void ReloadDriveMap() { Map().loaded = false; }

char DefaultWorkDrive() {
  EnsureLoaded();
  return Map().builtIn ? DefaultWorkDriveLetter : '\0';
}

std::string DriveRoot(char letter) {
  EnsureLoaded();
  int index = Index(letter);
  return index < 0 ? std::string() : Map().roots[index];
}

namespace drives {

bool DriveOfHost(const std::string& absHost, char& letter, std::string& rest) {
  EnsureLoaded();
  size_t best = 0;
  bool found = false;
  for (int i = 0; i < 26; ++i) {
    const std::string& root = Map().roots[i];
    if (root.empty()) continue;
    bool holds;
    if (root == "/") {
      holds = true;
    } else {
      holds = absHost.compare(0, root.size(), root) == 0 &&
              (absHost.size() == root.size() || absHost[root.size()] == '/');
    }
    if (holds && (!found || root.size() > best)) {
      found = true;
      best = root.size();
      letter = static_cast<char>('A' + i);
      rest = root == "/" ? absHost.substr(1) : absHost.substr(std::min(absHost.size(), root.size() + 1));
    }
  }
  return found;
}

char FirstDrive() {
  EnsureLoaded();
  for (int i = 0; i < 26; ++i) {
    if (!Map().roots[i].empty()) return static_cast<char>('A' + i);
  }
  return 0;
}

}  // namespace drives
}  // namespace platform

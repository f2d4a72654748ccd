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
  std::string abs = host::Absolute(folder);
  if (char* real = realpath(abs.c_str(), nullptr)) {
    abs = real;
    std::free(real);
  }
  return abs;
}

void Load(std::string_view spec) {
  DriveMap& map = Map();
  map.loaded = true;
  map.roots.fill(std::string());
  size_t i = 0;
  while (i <= spec.size()) {
    size_t j = spec.find(';', i);
    if (j == std::string_view::npos) j = spec.size();
    std::string_view entry = spec.substr(i, j - i);
    i = j + 1;
    while (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
    if (entry.size() < 3 || entry[1] != '=') continue;  // not "L=folder"
    int index = Index(entry[0]);
    if (index < 0) continue;
    map.roots[index] = ResolveRoot(entry.substr(2));
  }
}

void EnsureLoaded() {
  if (Map().loaded) return;
  const char* env = std::getenv("VELTRANE_DRIVES");
  Load(env != nullptr && *env != '\0' ? env : "C=/");
}

}  // namespace

void SetDriveMap(std::string_view spec) { Load(spec); }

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

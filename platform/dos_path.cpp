// Translation between DOS paths and host paths through the drive map.
#include <sys/stat.h>

#include <cerrno>

#include "platform/dos_fs.h"
#include "platform/dos_names.h"
#include "platform/dos_path_parts.h"
#include "platform/drive_map.h"
#include "platform/host_path.h"
#include "platform/pending_names.h"

namespace platform {
namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool HasDrivePrefix(std::string_view s) { return s.size() >= 2 && IsLetter(s[0]) && s[1] == ':'; }

// DOS drops trailing dots of a name ("FOO." is FOO).
std::string WithoutTrailingDots(std::string_view name) {
  while (!name.empty() && name.back() == '.') name.remove_suffix(1);
  return std::string(name);
}

// Appends the components of a DOS path tail; ".." never climbs above the
// drive's root, so a DOS path cannot leave its drive's folder.
void AddComponents(std::string_view tail, std::vector<std::string>& comps) {
  size_t i = 0;
  while (i <= tail.size()) {
    size_t j = tail.find('\\', i);
    if (j == std::string_view::npos) j = tail.size();
    std::string_view part = tail.substr(i, j - i);
    i = j + 1;
    if (part == "..") {
      if (!comps.empty()) comps.pop_back();
    } else if (!part.empty() && part.find_first_not_of('.') != std::string_view::npos) {
      comps.emplace_back(part);
    }
  }
}

// A name with DOS wildcards ("*.ZIP") stays a pattern, not a name to alias.
bool IsWildcardName(std::string_view name) {
  bool wild = false;
  for (char c : name) {
    if (c == '*' || c == '?') {
      wild = true;
    } else if (!names::IsDosCharacter(c)) {
      return false;
    }
  }
  return wild;
}

// An entry of that exact host name exists (a link counts as itself).
bool EntryExists(const std::string& hostPath) {
  struct stat st {};
  return ::lstat(hostPath.c_str(), &st) == 0;
}

}  // namespace

namespace dospath {

void CurrentParts(char& letter, std::vector<std::string>& comps) {
  comps.clear();
  std::string dos;
  if (CurrentDirectoryToDos(dos)) {
    letter = dos[0];
    AddComponents(std::string_view(dos).substr(2), comps);
    return;
  }
  letter = drives::FirstDrive();  // the current directory lies on no drive
}

uint16_t Parse(std::string_view dos, char& letter, std::vector<std::string>& comps) {
  comps.clear();
  if (dos.find('\0') != std::string_view::npos) return DosPathNotFound;
  std::string path(dos);
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  std::string_view tail = path;
  bool fromRoot = false;
  if (HasDrivePrefix(tail)) {
    letter = names::Upper(tail[0]);
    tail.remove_prefix(2);
    if (DriveRoot(letter).empty()) return DosInvalidDrive;
    fromRoot = !tail.empty() && tail[0] == '\\';
    if (!fromRoot) {
      // "C:NAME" is relative to the current directory when it is on that
      // drive, else to the drive's root.
      char curLetter = 0;
      std::vector<std::string> curComps;
      CurrentParts(curLetter, curComps);
      if (curLetter == letter) comps = std::move(curComps);
    }
  } else {
    std::vector<std::string> curComps;
    CurrentParts(letter, curComps);
    if (letter == 0) return DosInvalidDrive;
    fromRoot = !tail.empty() && tail[0] == '\\';
    if (!fromRoot) comps = std::move(curComps);
  }
  AddComponents(tail, comps);
  return DosOk;
}

std::string Resolve(char letter, const std::vector<std::string>& comps, struct stat* found) {
  if (found != nullptr) found->st_nlink = 0;
  std::string path = DriveRoot(letter);
  if (comps.empty()) return path;
  // The exact spelling of a component wins wherever it exists, so a path
  // that exists as written is its own answer, and one whose folder does
  // needs a look at its last component only.
  std::string parent = path;
  for (size_t i = 0; i + 1 < comps.size(); ++i) host::Append(parent, comps[i]);
  const std::string& last = comps.back();
  const std::string whole = host::Join(parent, last);
  struct stat st {};
  if (::lstat(whole.c_str(), &st) == 0) {
    if (found != nullptr) *found = st;
    return whole;
  }
  const bool wholeMissing = errno == ENOENT;
  size_t first = 0;
  bool exists = true;
  bool lastMissing = false;
  if (wholeMissing && (comps.size() == 1 || EntryExists(parent))) {
    path = std::move(parent);
    first = comps.size() - 1;
    lastMissing = true;
  }
  for (size_t i = first; i < comps.size(); ++i) {
    const std::string& comp = comps[i];
    std::string name;
    if (exists) {
      exists = lastMissing ? names::HostNameInOtherSpelling(path, comp, name) : names::HostNameIn(path, comp, name);
      if (!exists && comp.back() == '.') exists = names::HostNameIn(path, WithoutTrailingDots(comp), name);
    }
    if (!exists && !names::PendingName(path, comp, name) &&
        !names::PendingName(path, WithoutTrailingDots(comp), name))
      name = WithoutTrailingDots(comp);
    host::Append(path, name);
  }
  return path;
}

}  // namespace dospath

bool HostToDos(std::string_view hostPath, std::string& dos) {
  std::string abs = host::Absolute(hostPath);
  // Resolve links in the folders, as the drive folders are resolved; a
  // link at the end stays itself unless it is a folder.
  std::string resolved;
  if (!host::IsDirectory(abs) || !host::RealPath(abs, resolved)) resolved = host::ResolveFolders(abs);
  return dospath::ResolvedHostToDos(resolved, abs, dos);
}

bool dospath::ResolvedHostToDos(const std::string& resolved, const std::string& abs, std::string& dos) {
  char letter = 0;
  std::string rest;
  if (!drives::DriveOfHost(resolved, letter, rest) && !drives::DriveOfHost(abs, letter, rest)) return false;
  std::string dir = DriveRoot(letter);
  std::string out = std::string(1, letter) + ":";
  for (const auto& part : host::Split("/" + rest)) {
    // A host file whose name holds '*' or '?' is that file, under its alias;
    // only a name nothing has is a pattern.
    const bool exists = EntryExists(host::Join(dir, part));
    const bool pattern = IsWildcardName(part) && !exists;
    const std::string name = pattern ? names::Upper(part) : names::DosNameIn(dir, part);
    // A name not there yet must come back as itself when it is created.
    if (!exists && !pattern && name != part) names::NotePendingName(dir, name, part);
    out += "\\" + name;
    dir = host::Join(dir, part);
  }
  if (out.size() == 2) out += "\\";
  dos = out;
  return true;
}

bool dospath::CurrentDirectoryToDos(std::string& dos) {
  // The kernel gives the current directory with every link already
  // followed: there is nothing left to resolve.
  const std::string cwd = host::CurrentDirectory();
  return ResolvedHostToDos(cwd, cwd, dos);
}

uint16_t dospath::ToHost(std::string_view dos, std::string& hostPath, struct stat* found) {
  char letter = 0;
  std::vector<std::string> comps;
  uint16_t rc = dospath::Parse(dos, letter, comps);
  if (rc != DosOk) return rc;
  hostPath = dospath::Resolve(letter, comps, found);
  return DosOk;
}

uint16_t DosToHost(std::string_view dos, std::string& hostPath) { return dospath::ToHost(dos, hostPath, nullptr); }

bool ToDosPath(std::string_view hostOrDos, std::string& dos) {
  bool looksDos = HasDrivePrefix(hostOrDos) ||
                  (hostOrDos.find('\\') != std::string_view::npos && hostOrDos.find('/') == std::string_view::npos);
  if (!looksDos) return HostToDos(hostOrDos, dos);
  std::string hostPath;
  if (DosToHost(hostOrDos, hostPath) != DosOk) return false;
  return HostToDos(hostPath, dos);
}

}  // namespace platform

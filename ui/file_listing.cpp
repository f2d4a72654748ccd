// The file dialog's listing on the DOS view of the file system.
#include "ui/file_listing.h"

#include <map>
#include <string>
#include <utility>

#include "platform/dos_fs.h"
#include "platform/dos_names.h"
#include "platform/dos_path_parts.h"
#include "platform/dos_path_text.h"

namespace ui {
namespace {

namespace names = platform::names;

// The root is recognised by length alone: "C:\" has 3 characters, and any folder below it has
// more.
bool IsRoot(std::string_view dir) { return dir.size() <= 3; }  // "C:\"

bool HasWildcard(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// A DOS path made full and plain (".." and "." applied): "C:\BBS\UP".
bool FullPath(std::string_view path, std::string& full) {
  // Each component is upper-cased after a backslash, and no components give the root "C:\"; a
  // failed parse leaves `full` untouched.
  char letter = 0;
  std::vector<std::string> comps;
  if (platform::dospath::Parse(path, letter, comps) != platform::DosOk) return false;
  full = std::string(1, letter) + ":";
  if (comps.empty()) full += '\\';
  for (const std::string& c : comps) full += "\\" + names::Upper(c);
  return true;
}

// The host's own names of the entries of a DOS folder whose DOS names are
// aliases, by DOS name (one read of the folder, however many entries).
std::map<std::string, std::string> AliasedHostNames(const std::string& dosDir) {
  std::map<std::string, std::string> aliased;
  std::string hostDir;
  std::vector<names::FolderName> entries;
  // A folder that cannot be mapped to the host or listed gives an empty map, so its entries carry
  // no host names.
  if (platform::DosToHost(dosDir, hostDir) != platform::DosOk || !names::ListFolder(hostDir, entries)) return aliased;
  for (const names::FolderName& e : entries) {
    // An entry counts as aliased only when its host name upper-cased differs from its DOS name, so
    // "readme.txt" shown as README.TXT does not.
    if (names::Upper(e.host) != e.dos) aliased.emplace(e.dos, e.host);
  }
  return aliased;
}

}  // namespace

FileListing::FileListing(std::string directory, std::string mask) : mask_(names::Upper(mask)) {
  Open(std::move(directory));
}

void FileListing::Open(std::string directory) {
  std::string full;
  // A directory that does not parse is kept as given, upper-cased.
  dir_ = FullPath(directory, full) ? full : names::Upper(directory);
  Reload();
}

void FileListing::Reload() {
  entries_.clear();
  // The order is parent, folders, files, drives; Choose and the dialog's Backspace rely on the
  // parent being entry 0.
  if (!IsRoot(dir_)) entries_.push_back({ListedEntry::Kind::Parent, "..", "", 0, 0});
  const std::map<std::string, std::string> aliased = AliasedHostNames(dir_);
  auto hostName = [&aliased](const std::string& dosName) {
    const auto it = aliased.find(dosName);
    return it == aliased.end() ? std::string() : it->second;
  };
  std::vector<platform::DirEntry> found;
  // Folders are searched with "*.*" whatever the mask, so the mask filters only files; the
  // attribute test keeps only directories.
  platform::FindFiles(names::JoinPath(dir_, "*.*"), platform::AttrDirectory, found);
  for (const platform::DirEntry& e : found) {
    if ((e.attr & platform::AttrDirectory) == 0) continue;
    entries_.push_back({ListedEntry::Kind::Folder, e.name, hostName(e.name), 0, e.stamp});
  }
  found.clear();
  platform::FindFiles(names::JoinPath(dir_, mask_), 0, found);
  for (const platform::DirEntry& e : found)
    entries_.push_back({ListedEntry::Kind::File, e.name, hostName(e.name), e.size, e.stamp});
  // A drive is listed when DriveRoot gives a non-empty root for its letter.
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (!platform::DriveRoot(letter).empty())
      entries_.push_back({ListedEntry::Kind::Drive, std::string(1, letter) + ":", "", 0, 0});
  }
}

bool FileListing::Accept(const std::string& fullName, std::string& chosen) {
  // On a refusal, problem_ says why and `chosen` is left untouched.
  if (fullName.size() > MaxChosenName) {
    problem_ = "Name too long";
    return false;
  }
  if (longestName_ != 0 && names::FileNamePart(fullName).size() > longestName_) {
    problem_ = "Name longer than " + std::to_string(longestName_) + " characters";
    return false;
  }
  chosen = names::Upper(fullName);
  return true;
}

bool FileListing::Choose(size_t index, std::string& chosen) {
  problem_.clear();
  if (index >= entries_.size()) return false;
  // A copy, because Open rebuilds entries_ and would leave a reference dangling.
  const ListedEntry entry = entries_[index];
  switch (entry.kind) {
    case ListedEntry::Kind::Parent:
      Open(names::DirectoryPart(dir_));
      return false;
    case ListedEntry::Kind::Folder:
      Open(names::JoinPath(dir_, entry.name));
      return false;
    case ListedEntry::Kind::Drive:
      Open(entry.name + "\\");
      return false;
    case ListedEntry::Kind::File:
      return Accept(names::JoinPath(dir_, entry.name), chosen);
  }
  return false;
}

bool FileListing::ChooseTyped(std::string_view typed, std::string& chosen) {
  problem_.clear();
  // The name is upper-cased and trimmed; an all-blank text does nothing and sets no problem.
  std::string name = names::Upper(typed);
  while (!name.empty() && name.front() == ' ') name.erase(0, 1);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty()) return false;
  std::string path;
  // Three forms: one led by a drive, one rooted on the current drive, and one relative to the
  // current folder.
  if (name.size() >= 2 && name[1] == ':') path = name;                   // C:\X or C:X
  else if (name.front() == '\\') path = dir_.substr(0, 2) + name;  // \X on this drive
  else path = names::JoinPath(dir_, name);
  // A bare "D:" becomes "D:\", and "D:X" becomes "D:\X", so a name after a drive is read from that
  // drive's root.
  if (path.size() == 2) path += '\\';
  if (path.size() > 2 && path[2] != '\\') path.insert(2, "\\");
  // A wildcard in the last part, as in "\BBS\*.ZIP", makes "*.ZIP" the mask and opens \BBS if that
  // folder exists.
  if (HasWildcard(names::FileNamePart(path))) {
    std::string folder;
    if (!FullPath(names::DirectoryPart(path), folder) || !platform::DirectoryExists(folder)) {
      problem_ = "Path not found";
      return false;
    }
    mask_ = names::FileNamePart(path);
    Open(folder);
    return false;
  }
  std::string full;
  if (!FullPath(path, full)) {
    problem_ = "Invalid drive";
    return false;
  }
  // An existing folder is opened, an existing file is accepted, and anything else is reported as
  // not found.
  if (platform::DirectoryExists(full)) {
    Open(full);
    return false;
  }
  if (!platform::FileExists(full)) {
    problem_ = "File not found";
    return false;
  }
  return Accept(full, chosen);
}

}  // namespace ui

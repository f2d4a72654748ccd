/*
 * Works out the DOS folders the service watches. Named folders are turned into DOS paths that must
 * exist; each loses a trailing backslash unless it is a root, and is kept once, in the given
 * order. When any folder is named, the drive scan is skipped. Otherwise, for each mapped drive
 * from A to Z, the root and each folder directly below it that holds MAKEWILD.DAT counts as a
 * board. Each board also adds the folders under its WCWORK folder whose names start with NODE.
 */
#include "bridge/serve_folders.h"

#include <algorithm>

#include "platform/dos_fs.h"
#include "platform/dos_path_text.h"

namespace bridge {

namespace {

constexpr std::string_view BoardFile = "MAKEWILD.DAT";
constexpr std::string_view NodeFolderPrefix = "NODE";

// A root such as "C:\" already ends in a backslash, so no second one is added.
std::string Child(const std::string& folder, const std::string& name) {
  return folder.back() == '\\' ? folder + name : folder + "\\" + name;
}

std::vector<std::string> Subfolders(const std::string& folder) {
  std::vector<std::string> found;
  std::vector<platform::DirEntry> entries;
  if (platform::FindFiles(Child(folder, "*.*"), platform::AttrDirectory, entries) != platform::DosOk) return found;
  // The entries are filtered again on their directory attribute, so only folders are kept.
  for (const auto& entry : entries)
    if (entry.attr & platform::AttrDirectory) found.push_back(Child(folder, entry.name));
  return found;
}

void AddOnce(std::vector<std::string>& folders, const std::string& folder) {
  if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
}

void AddBoard(std::vector<std::string>& folders, const std::string& board) {
  AddOnce(folders, board);
  // rfind with position 0 tests for the prefix "NODE" as written, in that case.
  for (const std::string& node : Subfolders(Child(board, "WCWORK")))
    if (platform::names::FileNamePart(node).rfind(NodeFolderPrefix, 0) == 0) AddOnce(folders, node);
}

}  // namespace

std::string FoldersToServe(const std::vector<std::string>& named, std::vector<std::string>& folders) {
  folders.clear();
  for (const std::string& name : named) {
    std::string dos;
    // The first named folder that cannot be turned into an existing DOS folder stops the whole
    // list with this message.
    if (!platform::ToDosPath(name, dos) || !platform::DirectoryExists(dos))
      return name + " is no folder on the drive map";
    if (dos.size() > 3 && dos.back() == '\\') dos.pop_back();
    AddOnce(folders, dos);
  }
  if (!named.empty()) return "";
  // Drive letters are scanned in order, and AddOnce keeps each folder at its first position, so
  // the result does not depend on how often a folder is reached.
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (platform::DriveRoot(letter).empty()) continue;
    const std::string root = std::string(1, letter) + ":\\";
    if (platform::FileExists(root + std::string(BoardFile))) AddBoard(folders, root);
    for (const std::string& folder : Subfolders(root))
      if (platform::FileExists(Child(folder, std::string(BoardFile)))) AddBoard(folders, folder);
  }
  return "";
}

}  // namespace bridge

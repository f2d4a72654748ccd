#pragma once
// What the file dialog lists and what choosing from it means, on the DOS
// view of the file system: the folder's parent, its folders, its files that
// fit the mask in name order, then the mapped drives. Entries carry DOS
// names; a name the DOS view shows under an alias also carries the host's
// own name, so the sysop can tell which file it is.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

struct ListedEntry {
  enum class Kind { Parent, Folder, File, Drive };
  Kind kind = Kind::File;
  std::string name;      // DOS name; "..", or "C:" for a drive
  std::string hostName;  // the host's name when the DOS name is an alias, else ""
  int64_t size = 0;
  uint32_t stamp = 0;
};

// The longest full name the dialog hands back.
constexpr size_t MaxChosenName = 79;

class FileListing {
 public:
  // Starts in a DOS folder with a mask ("*.*" matches every name).
  FileListing(std::string directory, std::string mask = "*.*");

  const std::string& Directory() const { return dir_; }
  const std::string& Mask() const { return mask_; }
  const std::vector<ListedEntry>& Entries() const { return entries_; }
  // Why the last choice did nothing, for the dialog to show ("" when fine).
  const std::string& Problem() const { return problem_; }

  // Reads the folder again.
  void Reload();

  // Files whose name (without the folder) is longer are not chosen: the
  // caller has no room for them. 0: no limit.
  void SetLongestName(size_t length) { longestName_ = length; }

  // Enter on an entry: a folder, the parent or a drive is opened and false
  // given; a file gives true and its full name, upper case.
  bool Choose(size_t index, std::string& chosen);
  // A name typed by the sysop, relative to the folder or full: a mask
  // (with * or ?) becomes the mask, a folder is opened, an existing file is
  // chosen as by Choose.
  bool ChooseTyped(std::string_view typed, std::string& chosen);

 private:
  void Open(std::string directory);
  bool Accept(const std::string& fullName, std::string& chosen);

  std::string dir_;
  std::string mask_;
  std::vector<ListedEntry> entries_;
  std::string problem_;
  size_t longestName_ = 0;
};

}  // namespace ui

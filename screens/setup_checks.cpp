#include "screens/setup_checks.h"

#include <array>

#include "exec/program_search.h"
#include "platform/dos_path_text.h"
#include "platform/saved_directory.h"

namespace screens {

namespace {

std::string Trimmed(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  size_t begin = text.find_first_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(begin, end - begin + 1));
}

constexpr int ClassInvalid = 10;

constexpr std::array<std::string_view, 11> DriveTypeTexts = {
    "360K, 5 1/4 floppy disk       ", "720K, 3 1/2 floppy disk       ", "1.2 meg, 5 1/4 floppy disk    ",
    "1.44 meg, 3 1/2 floppy disk   ", "Floppy disk, type unknown     ", "Bernoulli Drive               ",
    "Hard Disk                     ", "Ram Disk                      ", "Logical Drive--SUBST or ASSIGN",
    "Drive Type UnKnown            ", "Invalid or Drive Not Ready    "};

// A folder passes when it is one and can be made current; the current
// directory is the same afterwards.
std::string_view CheckFolder(const std::string& folder) {
  if (folder.empty()) return PathNotFoundMessage;
  // The folder bit alone: a folder the user may not write is read-only and a
  // dot-named one hidden to the DOS view, and both are still folders. Asked
  // before the change, which would move a relative folder's base.
  uint8_t attr = 0;
  if (platform::GetFileAttr(folder, attr) != platform::DosOk || (attr & platform::AttrDirectory) == 0)
    return PathNotFoundMessage;
  platform::SavedCurrentDirectory keep;
  if (platform::ChangeDirectory(folder) != platform::DosOk) return PathNotFoundMessage;
  return {};
}

}  // namespace

std::string_view CheckPath(std::string_view text) {
  const std::string path = Trimmed(text);
  if (path.empty()) return {};
  return CheckFolder(platform::names::DirectoryPart(path));
}

std::string_view CheckFolderPath(std::string_view text) {
  std::string folder = Trimmed(text);
  if (folder.empty()) return {};
  const bool root = folder.size() == 3 && folder[1] == ':';
  if (folder.back() == '\\' && folder.size() > 1 && !root) folder.pop_back();
  return CheckFolder(folder);
}

std::string_view CheckDrive(char letter) {
  // On this system a letter that cannot be selected is one not mapped, which
  // is also class 10; only a letter that is none at all is "not found".
  if (letter < 'A' || letter > 'Z') return DriveNotFoundMessage;
  if (platform::GetDriveClass(letter) == platform::DriveClass::Invalid) return InvalidDriveMessage;
  return {};
}

int DriveClassNumber(platform::DriveClass c) {
  switch (c) {
    case platform::DriveClass::HardDisk: return 6;
    case platform::DriveClass::RamDisk: return 7;
    // A redirected drive gives DOS no device parameters.
    case platform::DriveClass::Network: return 9;
    case platform::DriveClass::Invalid: break;
  }
  return ClassInvalid;
}

std::string_view DriveTypeText(int classNumber) {
  if (classNumber < 0 || classNumber >= static_cast<int>(DriveTypeTexts.size())) return {};
  return DriveTypeTexts[static_cast<size_t>(classNumber)];
}

std::string FreeKText(int64_t bytes, int width) {
  const int64_t k = bytes < 0 ? 0 : bytes / 1000;
  const std::string digits = std::to_string(k);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  if (static_cast<int>(grouped.size()) <= width) return grouped;
  if (static_cast<int>(digits.size()) <= width) return digits;
  return std::string(static_cast<size_t>(width), '9');
}

void ReadDriveDisplay(char letter, DriveDisplay& display) {
  const std::string_view text = DriveTypeText(DriveClassNumber(platform::GetDriveClass(letter)));
  if (!text.empty()) display.TypeText = std::string(text);
  display.FreeBytes = 0;
  if (platform::DriveFreeSpace(letter, display.FreeBytes) != platform::DosOk) display.FreeBytes = 0;
}

bool ProgramOnPath(std::string_view program) {
  std::string host;
  return exec::FindProgram(Trimmed(program), exec::ProgramFolders(), host);
}

}  // namespace screens

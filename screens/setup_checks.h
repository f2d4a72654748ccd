#pragma once
// What the setup screen checks and computes from the file system: the path
// check of the file-name fields, the work drive's check and display, and the
// PATH look-up of the program fields.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos_fs.h"

namespace screens {

// The messages of a failed check.
inline constexpr std::string_view PathNotFoundMessage = "Path Not Found!";
inline constexpr std::string_view InvalidDriveMessage = "InvalidDrive!";
inline constexpr std::string_view DriveNotFoundMessage = "Drive Not Found!";

// The path check: an empty text passes; otherwise its folder part (all
// before the file name) must be a folder that can be made current. The
// current directory is the same afterwards. "" when it passes, else the
// message.
std::string_view CheckPath(std::string_view text);

// The same check for a text that names a folder itself (the folder failed
// files are moved into, with or without a "\" at its end).
std::string_view CheckFolderPath(std::string_view text);

// The drive check of the work-drive field: "" when the letter names a
// usable drive, else the message.
std::string_view CheckDrive(char letter);

// The drive class numbers of the "Drive Type:" texts.
int DriveClassNumber(platform::DriveClass c);
// The 30-character "Drive Type:" text of a class number; "" for a number
// that has none (the display then keeps its text).
std::string_view DriveTypeText(int classNumber);

// The "K Free: " text: bytes / 1000 with thousands separators, at most
// `width` characters (without separators when they do not fit).
std::string FreeKText(int64_t bytes, int width);

// The work drive's display, computed together as the screen shows it.
struct DriveDisplay {
  std::string TypeText;  // 30 characters
  int64_t FreeBytes = 0;
};
// Updates the display for a letter: the type text from its class (kept when
// the class has none), the free space (0 when it cannot be read).
void ReadDriveDisplay(char letter, DriveDisplay& display);

// The PATH look-up of a program field: the name as typed, the executable's
// own folder, then each folder of PATH, ignoring case.
bool ProgramOnPath(std::string_view program);

}  // namespace screens

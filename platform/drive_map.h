#pragma once
// Which drive holds a host path: the drive whose folder is its longest prefix.
#include <string>

namespace platform::drives {

// For a normalized absolute host path, the drive letter and the part of the
// path below the drive's folder ("" for the folder itself, else "a/b").
bool DriveOfHost(const std::string& absHost, char& letter, std::string& rest);
// The first mapped letter, or 0 when no drive is mapped.
char FirstDrive();

}  // namespace platform::drives

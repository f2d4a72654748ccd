#pragma once
// The directory and file-name parts of a DOS path as the status window and
// the activity file name use them.
#include <string>
#include <string_view>

namespace status {

// Everything after the last "\" or ":".
std::string FileNamePart(std::string_view path);

// Everything before the file name, without its closing "\" unless that is
// the root ("C:\", "\"): "C:\WC\MAKEWILD.DAT" -> "C:\WC", "C:X" -> "C:".
std::string DirectoryPart(std::string_view path);

}  // namespace status

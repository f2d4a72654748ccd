#pragma once
// Names and places of the board's own files.
#include <string>
#include <string_view>

namespace wildcat {

inline constexpr std::string_view MakeWildName = "MakeWild.Dat";
inline constexpr std::string_view FileAreaName = "FILEAREA.DAT";
inline constexpr std::string_view AutoNodeName = "AUTONODE.DAT";
inline constexpr std::string_view DoorSysName = "DOOR.SYS";

// A file in the folder of MakeWild.Dat: the directory part of MakeWildPath
// (up to its last "\" or ":") followed by the name; the bare name while
// MakeWild.Dat was not found.
std::string BoardFile(std::string_view name);

}  // namespace wildcat

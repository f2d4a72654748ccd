#pragma once
// Names of the files that travel with the executable (VELTRANE.LOG, .ADD,
// .LST, ...), formed from the executable's own path.
#include <string>
#include <string_view>

namespace config {

// The path with everything from its first "." on removed; the first dot of
// the whole text counts, also one inside a folder name.
std::string BaseName(std::string_view path);

// The running executable's full DOS path (C:\BBS\VELTRANE.EXE); empty when
// its folder lies on no mapped drive. Still right after a store replaced it.
std::string OwnPath();

// BaseName(own executable path) + extension (".LOG"), not yet cut.
std::string CompanionName(std::string_view extension);

}  // namespace config

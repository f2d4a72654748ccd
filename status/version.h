#pragma once
// The program's name and version as the board, the log and the caller see them.
#include <string_view>

namespace status {

constexpr std::string_view ProductName = "Veltrane";
constexpr std::string_view VersionText = " 3.02";  // carries its own leading blank

}  // namespace status

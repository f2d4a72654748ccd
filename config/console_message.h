#pragma once
// A line for the sysop at the console: written at the cursor of the screen
// and to standard error, so it is seen also when output is not a terminal.
#include <string_view>

namespace config {

void ConsoleMessage(std::string_view line);

}  // namespace config

#pragma once
// One line appended to a named DOS text file (the companion lists,
// SCANFILE.BAD, the node's activity file), which is opened and closed for
// that line alone so that the board and the sysop can share it.
#include <string_view>

namespace status {

// Creates the file when it does not exist. The name is cut to 79 characters,
// the text to 255. An empty name does nothing. Results go to LastIOResult.
void AppendLine(std::string_view fileName, std::string_view text);

}  // namespace status

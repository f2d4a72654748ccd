#pragma once
// One line appended to a named DOS text file (the companion lists,
// SCANFILE.BAD, the node's activity file), which is opened and closed for
// that line alone so that the board and the sysop can share it.
#include <string_view>

namespace status {

// Creates the file when it does not exist. Neither the name nor the line is
// cut: the board and the sysop match the names these lines hold. The line
// goes out in one append, so lines of several nodes never overwrite or split
// each other; control characters become '?', so a text cannot break it in
// two. An empty name does nothing. Results go to LastIOResult.
void AppendLine(std::string_view fileName, std::string_view text);

}  // namespace status

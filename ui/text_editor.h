#pragma once
// The full-screen editor for the sysop's list files (add list, delete list,
// comment and the others): DOS text files edited in place and saved as one
// step, so a failed save never loses the file on disk.
//
// Layout: row 1 the message line, row 2 the status line, rows 3-24 the
// text (columns 1-79), row 25 the key line.
#include <cstddef>
#include <string>
#include <string_view>

#include "ui/edit_buffer.h"
#include "ui/help_request.h"

namespace ui {

// The largest file the editor takes.
constexpr size_t EditBufferBytes = 8u << 20;

// Edits the named DOS text file on the console with the current key
// source; F1 asks `help` as the editor. A file that does not exist yet
// starts empty and is made on the first save.
void EditFile(std::string_view name, const HelpProc& help = {});

// The status line for a buffer: the 80-column template with the file's
// name, line, column, position and modes filled in.
std::string EditorStatusLine(std::string_view fileName, const EditBuffer& buffer);

}  // namespace ui

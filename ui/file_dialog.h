#pragma once
// The file-open dialog: a framed window at column 17, row 5 listing a
// folder of the DOS view (parent, folders, files fitting the mask, drives).
// Enter on a folder or drive opens it, Enter on a file chooses it; a name
// or mask can be typed in the Name line (Tab moves between it and the
// list); Esc gives up; F1 asks for help as the file dialog.
#include <string>
#include <string_view>

#include "ui/help_request.h"

namespace ui {

// The chosen file's full DOS name in upper case (at most 79 characters), or
// "" when the operator gave up. Starts in `startDir` (the current directory
// when empty) with the mask "*.*".
std::string OpenFileDialog(const HelpProc& help = {}, std::string_view startDir = {});

}  // namespace ui

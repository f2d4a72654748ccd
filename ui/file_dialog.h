#pragma once
// The file-open dialog: a framed window at column 17, row 5 listing a
// folder of the DOS view (parent, folders, files fitting the mask, drives).
// Enter on a folder or drive opens it, Enter on a file chooses it; a name
// or mask can be typed in the Name line (Tab moves between it and the
// list); Esc gives up; F1 asks for help as the file dialog.
#include <cstddef>
#include <string>
#include <string_view>

#include "ui/help_request.h"

namespace ui {

struct FileDialogOptions {
  HelpProc help;            // asked as the file dialog on F1
  std::string startDir;     // the current directory when empty
  size_t longestName = 0;   // longest file name (without folder) to choose; 0: any
};

// The chosen file's full DOS name in upper case (at most 79 characters), or
// "" when the operator gave up. Starts with the mask "*.*".
std::string OpenFileDialog(const FileDialogOptions& options);
inline std::string OpenFileDialog(const HelpProc& help = {}, std::string_view startDir = {}) {
  return OpenFileDialog(FileDialogOptions{help, std::string(startDir), 0});
}

}  // namespace ui

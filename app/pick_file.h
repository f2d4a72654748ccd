#pragma once
// F3 on the run screen: the file-open dialog picks what to process.
#include <cstddef>
#include <string>

namespace app {

// The run screen's File Name field holds this many characters: a file with
// a longer name is not offered for picking, since the field would hold
// another name than the one picked.
constexpr size_t RunScreenNameLength = 12;

// The file-open dialog over the current directory with the program's help;
// the chosen DOS path, or "" after Esc.
std::string PickFileForRun();

// Makes F3 of the run screen open the dialog.
void InstallFilePicker();

}  // namespace app

#pragma once
// The dialog file as the next open finds it: empty, a node area, or a
// journal of an interrupted save-mode change that the open will replay.
#include <string>

#include "isam/fileblock_reader.h"

namespace isam {

// Empty when the dialog file is missing, empty or a node area. Otherwise a
// line for the sysop: a journal left behind (the next open replays it) or a
// damaged one (the next open fails with 10180), with the offset of the fault.
std::string CheckDialogFile(FileBlockReader& reader);

}  // namespace isam

#pragma once
// The screen as a file: when VELTRANE_SCREEN names a host file, every
// Present that changed the cells publishes them there, 4000 bytes, row by
// row, a character and an attribute byte per cell: the layout of the DOS
// text screen. A board in a DOS emulator shows the run's window in its
// node's screen from it. The file is replaced whole (written beside it and
// renamed), so a reader never sees half a screen.
#include <cstddef>

#include "platform/screen.h"

namespace platform {

constexpr const char* ScreenFileVariable = "VELTRANE_SCREEN";
constexpr size_t ScreenFileBytes = ScreenRows * ScreenCols * 2;

void PublishScreenCells(const CellGrid& cells);

}  // namespace platform

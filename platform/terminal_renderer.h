#pragma once
// Turns the screen's cells into what an ANSI terminal with UTF-8 needs to show
// them: glyphs of code page 437, attributes as colours, the cursor placed.
// Pure text in, bytes out, so it can be checked without a terminal.
#include <cstdint>
#include <string>

#include "platform/screen.h"

namespace platform {

class TerminalRenderer {
 public:
  // Bytes that bring a terminal showing `previous` (nullptr: unknown
  // contents, so the terminal is cleared and every cell drawn) to `next`,
  // with the cursor left at cursorRow/cursorCol (1-based). Only changed cells
  // are sent; the colours are reset at the end so text written after the
  // program ends looks normal. Empty when nothing changed and the cursor is
  // where it was (previousRow/previousCol).
  static std::string Render(const CellGrid* previous, const CellGrid& next, int cursorRow,
                            int cursorCol, int previousRow = 0, int previousCol = 0);

  // SGR sequence for a text attribute: low nibble foreground (8-15 bright),
  // bits 4-6 background, bit 7 blink.
  static std::string AttributeSgr(uint8_t attr);

  // CSI row;col H
  static std::string CursorTo(int row, int col);
};

}  // namespace platform

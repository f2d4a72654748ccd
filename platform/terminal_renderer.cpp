#include "platform/terminal_renderer.h"

#include <array>

#include "platform/cp437.h"

namespace platform {

namespace {

// The text-mode colour order (blue before red) in ANSI colour numbers.
constexpr std::array<int, 8> AnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

std::string TerminalRenderer::AttributeSgr(uint8_t attr) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  std::string sgr = "\x1b[0;";
  if (attr & 0x80) sgr += "5;";
  sgr += std::to_string((fg >= 8 ? 90 : 30) + AnsiColour[fg & 7]);
  sgr += ';';
  sgr += std::to_string(40 + AnsiColour[bg]);
  sgr += 'm';
  return sgr;
}

std::string TerminalRenderer::CursorTo(int row, int col) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

std::string TerminalRenderer::Render(const CellGrid* previous, const CellGrid& next, int cursorRow,
                                     int cursorCol, int previousRow, int previousCol) {
  std::string out;
  if (!previous) out += "\x1b[0m\x1b[2J";
  int atRow = 0, atCol = 0;  // where the terminal's cursor is; 0 = not known
  int attr = -1;             // the colours in force; -1 = not known
  for (int r = 0; r < ScreenRows; ++r) {
    for (int c = 0; c < ScreenCols; ++c) {
      const Cell& cell = next[r][c];
      if (previous && (*previous)[r][c] == cell) continue;
      if (atRow != r + 1 || atCol != c + 1) out += CursorTo(r + 1, c + 1);
      if (attr != cell.attr) {
        out += AttributeSgr(cell.attr);
        attr = cell.attr;
      }
      out += Cp437ToUtf8(cell.ch);
      atRow = r + 1;
      // After the last column the terminal waits to wrap: place it anew.
      atCol = c + 1 < ScreenCols ? c + 2 : 0;
    }
  }
  if (out.empty() && cursorRow == previousRow && cursorCol == previousCol) return out;
  if (attr != -1) out += "\x1b[0m";
  out += CursorTo(cursorRow, cursorCol);
  return out;
}

}  // namespace platform

#pragma once
// The child window: the rectangle of the screen a child program's console
// output is confined to, with the cursor the output moves. Characters are
// drawn in the window's attribute by the rules of a console: bell ignored,
// backspace blanks the cell to the left, tab fills to the next multiple of 8
// from the left edge, line feed moves down (scrolling on the bottom row and
// keeping the column), carriage return goes to the left edge, and text wraps
// at the right edge.
#include <cstdint>
#include <string_view>

#include "platform/screen.h"

namespace exec {

class ChildWindow {
 public:
  // The rectangle in screen coordinates (1-based, inclusive).
  ChildWindow(platform::Screen& screen, int top, int left, int bottom, int right, uint8_t attr);

  // Takes the screen's cursor, brought inside the window, as the start.
  void TakeCursor();
  // Leaves the screen's cursor where the output left it.
  void GiveCursor() const;

  void Put(uint8_t ch);
  void Write(std::string_view text);

  int CursorRow() const { return row_; }
  int CursorCol() const { return col_; }

 private:
  void LineFeed();

  platform::Screen& screen_;
  int top_, left_, bottom_, right_;
  uint8_t attr_;
  int row_, col_;
};

// The window the runner draws every child's output into: rows 11 to 25 of
// the console, bright white on black.
constexpr int ChildWindowTop = 11;
constexpr int ChildWindowLeft = 1;
constexpr int ChildWindowBottom = 25;
constexpr int ChildWindowRight = 80;
constexpr uint8_t ChildWindowAttr = 15;
ChildWindow& ConsoleChildWindow();

}  // namespace exec

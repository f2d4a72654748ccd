/*
 * Draws bytes into a fixed rectangle of a Screen while keeping its own cursor in row_ and col_,
 * apart from the screen's cursor. TakeCursor copies the screen cursor in before output, and
 * GiveCursor writes the window's cursor back afterwards.
 */
#include "exec/child_window.h"

#include <algorithm>

namespace exec {

ChildWindow::ChildWindow(platform::Screen& screen, int top, int left, int bottom, int right, uint8_t attr)
    : screen_(screen), top_(top), left_(left), bottom_(bottom), right_(right), attr_(attr), row_(top), col_(left) {}

void ChildWindow::TakeCursor() {
  // The clamp keeps output inside the rectangle even when the screen cursor sits above row 11.
  row_ = std::clamp(screen_.CursorRow(), top_, bottom_);
  col_ = std::clamp(screen_.CursorCol(), left_, right_);
}

void ChildWindow::GiveCursor() const { screen_.GotoXY(row_, col_); }

void ChildWindow::LineFeed() {
  // On the bottom row the contents move up and row_ stays put.
  if (row_ >= bottom_)
    screen_.ScrollUp(top_, left_, bottom_, right_, attr_);
  else
    ++row_;
}

void ChildWindow::Put(uint8_t ch) {
  switch (ch) {
    case 7:
      return;
    case 8:
      if (col_ > left_) {
        --col_;
        screen_.WriteText(row_, col_, " ", attr_);
      }
      return;
    case 9:
      // The do-while always writes at least one space. From left_ it writes 8 spaces, and from
      // left_+3 it writes 5, ending at left_+8.
      do {
        Put(' ');
      } while ((col_ - left_) % 8 != 0);
      return;
    case 10:
      LineFeed();
      return;
    case 13:
      col_ = left_;
      return;
    default: {
      const char cell = static_cast<char>(ch);
      screen_.WriteText(row_, col_, std::string_view(&cell, 1), attr_);
      // Writing the last column wraps right away, so the cursor is never past right_.
      if (col_ < right_) {
        ++col_;
      } else {
        col_ = left_;
        LineFeed();
      }
    }
  }
}

void ChildWindow::Write(std::string_view text) {
  for (char c : text) Put(static_cast<uint8_t>(c));
}

ChildWindow& ConsoleChildWindow() {
  // Built on the first call and shared by every later run.
  static ChildWindow window(platform::Console(), ChildWindowTop, ChildWindowLeft, ChildWindowBottom,
                            ChildWindowRight, ChildWindowAttr);
  return window;
}

}  // namespace exec

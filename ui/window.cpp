/*
 * Draws framed windows on the console cell by cell through PutCell. DrawFrame puts the frame one
 * cell outside an interior, and DrawBox puts it on the rectangle's own edge. Window ties the frame
 * to SavedCells: Open saves the outer rectangle before drawing, Close restores it, and the
 * destructor closes the window, so a window that goes out of scope erases itself.
 */
#include "ui/window.h"

#include <algorithm>

namespace ui {

namespace {
struct FrameChars {
  uint8_t topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};

// Maps each style to a byte for each of its four corners and its two line directions. Single and
// None share the fallback set, though DrawFrame never draws None.
FrameChars CharsOf(FrameStyle style) {
  switch (style) {
    case FrameStyle::Double: return {201, 187, 200, 188, 205, 186};
    case FrameStyle::DoubleTop: return {213, 184, 212, 190, 205, 179};
    case FrameStyle::Single:
    case FrameStyle::None: break;
  }
  return {218, 191, 192, 217, 196, 179};
}
}  // namespace

void DrawFrame(const Rect& interior, FrameStyle style, std::string_view title, uint8_t frameAttr,
               uint8_t titleAttr) {
  if (style == FrameStyle::None) return;
  const FrameChars c = CharsOf(style);
  // The frame lies one cell outside the interior on every side, so it never touches the interior's
  // own cells.
  const int top = interior.top - 1, bottom = interior.bottom + 1;
  const int left = interior.left - 1, right = interior.right + 1;
  PutCell(top, left, c.topLeft, frameAttr);
  PutCell(top, right, c.topRight, frameAttr);
  PutCell(bottom, left, c.bottomLeft, frameAttr);
  PutCell(bottom, right, c.bottomRight, frameAttr);
  for (int col = interior.left; col <= interior.right; ++col) {
    PutCell(top, col, c.horizontal, frameAttr);
    PutCell(bottom, col, c.horizontal, frameAttr);
  }
  for (int row = interior.top; row <= interior.bottom; ++row) {
    PutCell(row, left, c.vertical, frameAttr);
    PutCell(row, right, c.vertical, frameAttr);
  }
  if (!title.empty()) {
    // The title is cut to the interior's width and centred on it. Example: a 6-character title
    // over a 20-column interior starts 7 columns right of interior.left. The max turns a negative
    // width into 0 before the cast to size_t.
    const std::string_view shown = title.substr(0, static_cast<size_t>(std::max(0, interior.Width())));
    const int col = interior.left + (interior.Width() - static_cast<int>(shown.size())) / 2;
    platform::Console().WriteText(top, col, shown, titleAttr);
  }
}

void DrawBox(const Rect& box, uint8_t attr) {
  // Shrinking the box by one cell on each side puts the frame on the box's own edge.
  DrawFrame(Rect{box.top + 1, box.left + 1, box.bottom - 1, box.right - 1}, FrameStyle::Single, {}, attr,
            attr);
}

Window::Window(Rect interior, FrameStyle style, std::string title, WindowColors colors)
    : interior_(interior), style_(style), title_(std::move(title)), colors_(colors) {}

Window::~Window() { Close(); }

Rect Window::Outer() const {
  // A window without a frame saves and restores only its interior.
  if (style_ == FrameStyle::None) return interior_;
  return Rect{interior_.top - 1, interior_.left - 1, interior_.bottom + 1, interior_.right + 1};
}

void Window::Open() {
  // A second Open would save the window's own frame as what lies beneath it, so it does nothing.
  if (open_) return;
  under_ = SavedCells(Outer());
  open_ = true;
  DrawFrame();
  Clear();
}

void Window::Close() {
  if (!open_) return;
  under_.Restore();
  open_ = false;
}

void Window::SetTitle(std::string title) {
  title_ = std::move(title);
  if (open_) DrawFrame();
}

void Window::DrawFrame() { ui::DrawFrame(interior_, style_, title_, colors_.frame, colors_.title); }

void Window::ShowScrollPosition(int position, int total) {
  // The bar sits in the frame's right column, so nothing is drawn without a frame.
  if (!scrollBar_ || style_ == FrameStyle::None) return;
  const int col = interior_.right + 1;
  const int rows = interior_.Height();
  int slider = 0;
  // Scales the position onto the rows. Example: with 10 rows and a total of 5, position 2 gives
  // 2*9/4 = 4, the fifth row. The first and last positions land on the first and last rows. A
  // total of 0 or 1 leaves the slider on the top row.
  if (total > 1) slider = std::clamp(position, 0, total - 1) * (rows - 1) / (total - 1);
  for (int i = 0; i < rows; ++i) PutCell(interior_.top + i, col, i == slider ? 178 : 176, colors_.scrollBar);
}

void Window::Clear(uint8_t attr) {
  platform::Console().ClearRect(interior_.top, interior_.left, interior_.bottom, interior_.right, attr);
}

void Window::Write(int row, int col, std::string_view text, uint8_t attr) {
  // Text on a row outside the interior, or starting right of it, is dropped. A start left of
  // column 1 drops the characters before column 1: col -2 with "abcdef" writes "def" at column 1.
  if (row < 1 || row > Rows() || col > Cols()) return;
  if (col < 1) {
    const size_t skip = static_cast<size_t>(1 - col);
    if (skip >= text.size()) return;
    text.remove_prefix(skip);
    col = 1;
  }
  text = text.substr(0, static_cast<size_t>(Cols() - col + 1));
  platform::Console().WriteText(interior_.top + row - 1, interior_.left + col - 1, text, attr);
}

void Window::GotoXY(int row, int col) {
  // Turns interior coordinates into console coordinates: interior row 1 is interior_.top.
  platform::Console().GotoXY(interior_.top + row - 1, interior_.left + col - 1);
}

}  // namespace ui

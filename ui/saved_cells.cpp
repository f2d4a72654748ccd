/*
 * Saves a screen rectangle cell by cell and writes those cells back later. The area is first
 * clipped to the console. The cells are stored row by row, so Restore walks them in the same
 * order.
 */
#include "ui/saved_cells.h"

#include <algorithm>

namespace ui {

namespace {
Rect OnScreen(Rect r) {
  r.top = std::max(r.top, 1);
  r.left = std::max(r.left, 1);
  r.bottom = std::min(r.bottom, platform::ScreenRows);
  r.right = std::min(r.right, platform::ScreenCols);
  return r;
}
}  // namespace

void PutCell(int row, int col, uint8_t ch, uint8_t attr) {
  const char c = static_cast<char>(ch);
  platform::Console().WriteText(row, col, std::string_view(&c, 1), attr);
}

SavedCells::SavedCells(Rect area) : area_(OnScreen(area)) {
  const platform::Screen& screen = platform::Console();
  for (int row = area_.top; row <= area_.bottom; ++row)
    for (int col = area_.left; col <= area_.right; ++col) cells_.push_back(screen.At(row, col));
}

void SavedCells::Restore() const {
  // A default-made object has a 1x1 area but no cells. The bound on i stops Restore before it
  // reads past cells_.
  size_t i = 0;
  for (int row = area_.top; row <= area_.bottom; ++row)
    for (int col = area_.left; col <= area_.right && i < cells_.size(); ++col, ++i)
      PutCell(row, col, cells_[i].ch, cells_[i].attr);
}

}  // namespace ui

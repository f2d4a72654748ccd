#pragma once
// The cells of a screen rectangle, kept so that whatever is drawn over them
// can be taken away again.
#include <vector>

#include "platform/screen.h"
#include "ui/rect.h"

namespace ui {

class SavedCells {
 public:
  SavedCells() = default;
  explicit SavedCells(Rect area);  // saves the area of the console now
  void Restore() const;            // puts the saved cells back
  bool Empty() const { return cells_.empty(); }
  const Rect& Area() const { return area_; }

 private:
  Rect area_{};
  std::vector<platform::Cell> cells_;
};

// Writes one cell of the console (code page 437 byte and attribute).
void PutCell(int row, int col, uint8_t ch, uint8_t attr);

}  // namespace ui

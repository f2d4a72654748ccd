#pragma once
// A rectangle of screen cells, 1-based and inclusive.
namespace ui {

struct Rect {
  int top = 1, left = 1, bottom = 1, right = 1;
  constexpr int Height() const { return bottom - top + 1; }
  constexpr int Width() const { return right - left + 1; }
  constexpr bool Contains(int row, int col) const {
    return row >= top && row <= bottom && col >= left && col <= right;
  }
  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace ui

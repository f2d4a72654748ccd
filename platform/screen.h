#pragma once
// The 80x25 text screen: one array of cells (a code page 437 byte and an
// attribute byte each) that every part of the program draws into and tests
// read directly. When standard output is a terminal the array is shown on it
// (Present); otherwise nothing is drawn.
#include <array>
#include <cstdint>
#include <string_view>

namespace platform {

constexpr int ScreenRows = 25;
constexpr int ScreenCols = 80;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  Screen();
  // Coordinates are 1-based (row 1..25, column 1..80); writes outside are cut.
  const Cell& At(int row, int col) const;
  // Direct write of a text at row/col in attr; the cursor stays where it is.
  void WriteText(int row, int col, std::string_view text, uint8_t attr);
  void Clear(uint8_t attr = 0x07);  // whole screen, cursor to 1,1
  void ClearRect(int top, int left, int bottom, int right, uint8_t attr = 0x07);
  void ScrollUp(int top, int left, int bottom, int right, uint8_t attr = 0x07);
  void GotoXY(int row, int col);
  // Teletype output at the cursor inside the text window (like Writeln):
  // wraps at the window's right edge and scrolls it at its bottom.
  void Write(std::string_view text, uint8_t attr = 0x07);
  void WriteLn(std::string_view text, uint8_t attr = 0x07);
  // Text window for teletype output, 1-based inclusive; default whole screen.
  void SetWindow(int top, int left, int bottom, int right);
  int CursorRow() const { return curRow_; }
  int CursorCol() const { return curCol_; }
  // Text of a row span (for tests and logs).
  std::string_view RowText(int row) const;

  // Sends the changed cells to the terminal when standard output is one.
  void Present();

 private:
  std::array<std::array<Cell, ScreenCols>, ScreenRows> cells_{};
  std::array<std::array<char, ScreenCols>, ScreenRows> text_{};
  int curRow_ = 1, curCol_ = 1;
};

// The process's one screen.
Screen& Console();

}  // namespace platform

#pragma once
// The 80x25 text screen: one array of cells (a code page 437 byte and an
// attribute byte each) that every part of the program draws into and tests
// read directly. When standard output is a terminal the array is shown on it
// (Present); otherwise nothing is drawn. Present also publishes the cells to
// the screen file when one is named (screen_file.h).
//
// Drawing code writes into the array and calls Console().Present() once a
// batch of writes is done (after a status update, a drawn window, a chunk of
// a child's output). Present sends only the cells changed since the last
// call, so calling it often costs little.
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

using CellGrid = std::array<std::array<Cell, ScreenCols>, ScreenRows>;

class Screen {
 public:
  Screen();
  // Coordinates are 1-based (row 1..25, column 1..80); writes outside are cut.
  const Cell& At(int row, int col) const;
  // Direct write of a text at row/col in attr; the cursor stays where it is.
  void WriteText(int row, int col, std::string_view text, uint8_t attr);
  void Clear(uint8_t attr = 0x07);  // whole screen, cursor to 1,1
  void ClearRect(int top, int left, int bottom, int right, uint8_t attr = 0x07);
  // Moves the rectangle's rows up by `lines` (default one); the rows freed at
  // its bottom are blanked in attr.
  void ScrollUp(int top, int left, int bottom, int right, uint8_t attr = 0x07, int lines = 1);
  void GotoXY(int row, int col);  // screen coordinates, clamped to the screen
  // Teletype output at the cursor inside the text window (like Writeln):
  // wraps at the window's right edge and scrolls it at its bottom. Control
  // characters act as on a console: bell ignored, backspace blanks the cell to
  // the left, tab fills to the next multiple of 8 from the window's left edge,
  // line feed moves down (scrolling at the bottom), carriage return goes to the
  // left edge. A cursor outside the window is first brought inside it.
  void Write(std::string_view text, uint8_t attr = 0x07);
  void WriteLn(std::string_view text, uint8_t attr = 0x07);  // text, CR, LF
  // Text window for teletype output, 1-based inclusive; default whole screen.
  // The rectangle is cut to the screen (an empty one is ignored) and the
  // cursor is moved into it.
  void SetWindow(int top, int left, int bottom, int right);
  int WindowTop() const { return winTop_; }
  int WindowLeft() const { return winLeft_; }
  int WindowBottom() const { return winBottom_; }
  int WindowRight() const { return winRight_; }
  int CursorRow() const { return curRow_; }
  int CursorCol() const { return curCol_; }
  // Text of a row span (for tests and logs).
  std::string_view RowText(int row) const;
  const CellGrid& Cells() const { return cells_; }

  // Sends the changed cells to the terminal when standard output is one.
  void Present();
  // The next Present draws the whole screen again (after something else wrote
  // to the terminal).
  void Invalidate() { shownValid_ = false; }

 private:
  void Put(int row, int col, uint8_t ch, uint8_t attr);
  void PutTeletype(uint8_t ch, uint8_t attr);
  void LineFeed(uint8_t attr);

  CellGrid cells_{};
  std::array<std::array<char, ScreenCols>, ScreenRows> text_{};
  int curRow_ = 1, curCol_ = 1;
  int winTop_ = 1, winLeft_ = 1, winBottom_ = ScreenRows, winRight_ = ScreenCols;
  CellGrid shown_{};  // what the terminal shows since the last Present
  int shownRow_ = 0, shownCol_ = 0;
  bool shownValid_ = false;
};

// The process's one screen.
Screen& Console();

}  // namespace platform

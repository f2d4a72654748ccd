/*
 * Keeps the 80x25 cell array and a parallel array of the same character bytes, so RowText can hand
 * out a row as plain text; Put is the one write path and keeps both in step. Teletype output
 * (Write, PutTeletype, LineFeed) moves a cursor inside a window rectangle and scrolls only that
 * rectangle, while WriteText, ClearRect and ScrollUp address the screen directly. Present
 * publishes the cells to the screen file, then, on a terminal, asks TerminalRenderer for the bytes
 * from shown_ to cells_ and records that state as what the terminal now shows.
 */
#include "platform/screen.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/screen_file.h"
#include "platform/terminal_renderer.h"

namespace platform {

namespace {

// Writes all bytes to a descriptor; a terminal that went away loses them.
void WriteAll(int fd, const std::string& bytes) {
  // A zero-byte write or any error other than EINTR ends the loop, so the rest of the bytes are
  // dropped instead of retried forever.
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

}  // namespace

// Clear goes through Put, so text_ starts as spaces like the cells, not as the zero chars of its
// initializer.
Screen::Screen() { Clear(); }

const Cell& Screen::At(int row, int col) const {
  // Out-of-range coordinates are clamped, not refused: At(0, 90) reads row 1, column 80.
  row = std::clamp(row, 1, ScreenRows);
  col = std::clamp(col, 1, ScreenCols);
  return cells_[row - 1][col - 1];
}

void Screen::Put(int row, int col, uint8_t ch, uint8_t attr) {
  if (row < 1 || row > ScreenRows || col < 1 || col > ScreenCols) return;
  cells_[row - 1][col - 1] = Cell{ch, attr};
  text_[row - 1][col - 1] = static_cast<char>(ch);
}

void Screen::WriteText(int row, int col, std::string_view text, uint8_t attr) {
  if (row < 1 || row > ScreenRows) return;
  for (size_t i = 0; i < text.size(); ++i) {
    // A long keeps col plus a large index from overflowing; columns left of 1 are skipped, so
    // WriteText(1, -2, "ABCD", a) puts only D, at column 1.
    const long c = col + static_cast<long>(i);
    if (c > ScreenCols) break;
    if (c >= 1) Put(row, static_cast<int>(c), static_cast<uint8_t>(text[i]), attr);
  }
}

void Screen::Clear(uint8_t attr) {
  ClearRect(1, 1, ScreenRows, ScreenCols, attr);
  curRow_ = 1;
  curCol_ = 1;
}

void Screen::ClearRect(int top, int left, int bottom, int right, uint8_t attr) {
  top = std::max(top, 1);
  left = std::max(left, 1);
  bottom = std::min(bottom, ScreenRows);
  right = std::min(right, ScreenCols);
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) Put(r, c, ' ', attr);
}

void Screen::ScrollUp(int top, int left, int bottom, int right, uint8_t attr, int lines) {
  top = std::max(top, 1);
  left = std::max(left, 1);
  bottom = std::min(bottom, ScreenRows);
  right = std::min(right, ScreenCols);
  if (top > bottom || left > right || lines <= 0) return;
  const int height = bottom - top + 1;
  // Scrolling by the whole height or more leaves nothing to move, so the rectangle is only
  // blanked.
  if (lines >= height) {
    ClearRect(top, left, bottom, right, attr);
    return;
  }
  for (int r = top; r + lines <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      const Cell& from = cells_[r + lines - 1][c - 1];
      Put(r, c, from.ch, from.attr);
    }
  ClearRect(bottom - lines + 1, left, bottom, right, attr);
}

void Screen::GotoXY(int row, int col) {
  curRow_ = std::clamp(row, 1, ScreenRows);
  curCol_ = std::clamp(col, 1, ScreenCols);
}

void Screen::SetWindow(int top, int left, int bottom, int right) {
  top = std::max(top, 1);
  left = std::max(left, 1);
  bottom = std::min(bottom, ScreenRows);
  right = std::min(right, ScreenCols);
  if (top > bottom || left > right) return;
  winTop_ = top;
  winLeft_ = left;
  winBottom_ = bottom;
  winRight_ = right;
  curRow_ = std::clamp(curRow_, winTop_, winBottom_);
  curCol_ = std::clamp(curCol_, winLeft_, winRight_);
}

void Screen::LineFeed(uint8_t attr) {
  // At the window's bottom the window scrolls by one and the cursor row stays where it is.
  if (curRow_ >= winBottom_)
    ScrollUp(winTop_, winLeft_, winBottom_, winRight_, attr);
  else
    ++curRow_;
}

void Screen::PutTeletype(uint8_t ch, uint8_t attr) {
  switch (ch) {
    case 7:
      return;
    case 8:
      if (curCol_ > winLeft_) {
        --curCol_;
        Put(curRow_, curCol_, ' ', attr);
      }
      return;
    case 9:
      // The do-while writes at least one space, so a tab already on a stop still moves a full 8
      // columns; each space goes through the default case and may wrap, and a wrap lands on a stop
      // and ends the loop.
      do {
        PutTeletype(' ', attr);
      } while ((curCol_ - winLeft_) % 8 != 0);
      return;
    case 10:
      LineFeed(attr);
      return;
    case 13:
      curCol_ = winLeft_;
      return;
    default:
      Put(curRow_, curCol_, ch, attr);
      // Writing the window's last column wraps at once: the cursor goes to the left edge of the
      // next line, scrolling the window when needed.
      if (curCol_ < winRight_) {
        ++curCol_;
      } else {
        curCol_ = winLeft_;
        LineFeed(attr);
      }
  }
}

void Screen::Write(std::string_view text, uint8_t attr) {
  curRow_ = std::clamp(curRow_, winTop_, winBottom_);
  curCol_ = std::clamp(curCol_, winLeft_, winRight_);
  for (char c : text) PutTeletype(static_cast<uint8_t>(c), attr);
}

void Screen::WriteLn(std::string_view text, uint8_t attr) {
  Write(text, attr);
  Write("\r\n", attr);
}

std::string_view Screen::RowText(int row) const {
  row = std::clamp(row, 1, ScreenRows);
  // The rows of text_ carry no terminator, so the view is exactly 80 bytes long.
  return std::string_view(text_[row - 1].data(), ScreenCols);
}

void Screen::Present() {
  PublishScreenCells(cells_);
  // The screen file is published even when output is no terminal; the terminal state below is then
  // left untouched.
  if (!::isatty(STDOUT_FILENO)) return;
  const std::string bytes = TerminalRenderer::Render(shownValid_ ? &shown_ : nullptr, cells_,
                                                     curRow_, curCol_, shownRow_, shownCol_);
  // An empty render means no cell changed and the cursor did not move, so the recorded state
  // already matches.
  if (bytes.empty()) return;
  std::fflush(stdout);  // text printed through the C library goes first
  WriteAll(STDOUT_FILENO, bytes);
  // The recorded state changes only when bytes were sent; Invalidate clears shownValid_ so the
  // next Render clears the terminal and draws every cell.
  shown_ = cells_;
  shownRow_ = curRow_;
  shownCol_ = curCol_;
  shownValid_ = true;
}

Screen& Console() {
  // Built on first use and shared by every caller.
  static Screen screen;
  return screen;
}

}  // namespace platform

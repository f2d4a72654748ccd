/*
 * Checks the 25-by-80 screen model. It covers direct writes clipped to the screen, filled and
 * scrolled rectangles, and teletype writes that wrap and scroll inside a window. Positions are row
 * then column, both counting from 1, and rectangles include both corners. Direct writes leave the
 * cursor alone, while teletype writes and Clear move it.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/screen.h"

namespace {

using platform::Screen;

// Columns from and to are 1-based and inclusive.
std::string Row(const Screen& s, int row, int from, int to) {
  return std::string(s.RowText(row).substr(from - 1, to - from + 1));
}

TEST(Screen, StartsBlankInLightGreyWithTheCursorHome) {
  Screen s;
  EXPECT_EQ(s.RowText(1), std::string(80, ' '));
  EXPECT_EQ(s.At(25, 80), (platform::Cell{' ', 0x07}));
  EXPECT_EQ(s.CursorRow(), 1);
  EXPECT_EQ(s.CursorCol(), 1);
}

// Text starting at column 76 keeps only "ABCDE" in columns 76-80 and does not wrap. Starting at
// column -1, "X" and "Y" fall off the left, so "Z" lands in column 1. Rows 0 and 26 take nothing.
TEST(Screen, DirectWriteIsCutAtTheEdgesAndLeavesTheCursor) {
  Screen s;
  s.GotoXY(11, 1);
  s.WriteText(2, 76, "ABCDEFGH", 0x0F);
  EXPECT_EQ(Row(s, 2, 75, 80), " ABCDE");
  EXPECT_EQ(Row(s, 3, 1, 3), "   ");  // no wrap onto the next row
  EXPECT_EQ(s.At(2, 80).attr, 0x0F);
  EXPECT_EQ(s.At(2, 75).attr, 0x07);
  s.WriteText(4, -1, "XYZ", 0x0A);  // starts left of the screen
  EXPECT_EQ(Row(s, 4, 1, 2), "Z ");
  s.WriteText(0, 1, "nothing", 0x0A);
  s.WriteText(26, 1, "nothing", 0x0A);
  EXPECT_EQ(s.CursorRow(), 11);
  EXPECT_EQ(s.CursorCol(), 1);
  // Code page 437 bytes are kept as they are.
  s.WriteText(5, 1, "\xDA\xC4\xFB", 0x8F);
  EXPECT_EQ(s.At(5, 3), (platform::Cell{0xFB, 0x8F}));
}

// Only rows 2-3, columns 3-4 are blanked, in attribute 0x70. The second rectangle is cut to rows
// 24-25, columns 79-80. Clear also homes the cursor.
TEST(Screen, ClearRectAndClear) {
  Screen s;
  for (int r = 1; r <= 25; ++r) s.WriteText(r, 1, std::string(80, 'x'), 0x1E);
  s.ClearRect(2, 3, 3, 4, 0x70);
  EXPECT_EQ(Row(s, 2, 2, 5), "x  x");
  EXPECT_EQ(Row(s, 3, 2, 5), "x  x");
  EXPECT_EQ(Row(s, 4, 2, 5), "xxxx");
  EXPECT_EQ(s.At(3, 4).attr, 0x70);
  s.ClearRect(24, 79, 30, 90, 0x07);  // cut to the screen
  EXPECT_EQ(Row(s, 25, 78, 80), "x  ");
  s.GotoXY(9, 9);
  s.Clear(0x17);
  EXPECT_EQ(s.RowText(13), std::string(80, ' '));
  EXPECT_EQ(s.At(13, 40).attr, 0x17);
  EXPECT_EQ(s.CursorRow(), 1);
  EXPECT_EQ(s.CursorCol(), 1);
}

// Rows 2-4, columns 3-6 move up one line: row 2 gets row 3's "3333", and row 4's part is blanked
// in 0x4F. Asking for 9 lines in a 5-row rectangle blanks it whole.
TEST(Screen, ScrollUpMovesOnlyTheRectangle) {
  Screen s;
  for (int r = 1; r <= 5; ++r) s.WriteText(r, 1, std::string(10, static_cast<char>('0' + r)), 0x07);
  s.ScrollUp(2, 3, 4, 6, 0x4F);
  EXPECT_EQ(Row(s, 1, 1, 10), "1111111111");
  EXPECT_EQ(Row(s, 2, 1, 10), "2233332222");
  EXPECT_EQ(Row(s, 3, 1, 10), "3344443333");
  EXPECT_EQ(Row(s, 4, 1, 10), "44    4444");
  EXPECT_EQ(Row(s, 5, 1, 10), "5555555555");
  EXPECT_EQ(s.At(4, 3).attr, 0x4F);
  s.ScrollUp(1, 1, 5, 10, 0x07, 9);  // more lines than the rectangle: blank
  EXPECT_EQ(Row(s, 1, 1, 10), std::string(10, ' '));
}

// The window is rows 2-4 by columns 5-9. "abcdefg" wraps after column 9, leaving the cursor at
// column 7 of row 3. Writing into the last cell of the bottom row scrolls the window at once and
// puts the cursor at that row's left edge.
TEST(Screen, TeletypeWrapsAtTheWindowEdgeAndScrollsAtItsBottom) {
  Screen s;
  s.WriteText(1, 1, "outside", 0x07);
  s.SetWindow(2, 5, 4, 9);  // 3 rows of 5 columns
  EXPECT_EQ(s.CursorRow(), 2);  // the cursor is brought into the window
  EXPECT_EQ(s.CursorCol(), 5);
  s.Write("abcdefg", 0x0F);
  EXPECT_EQ(Row(s, 2, 5, 9), "abcde");
  EXPECT_EQ(Row(s, 3, 5, 9), "fg   ");
  EXPECT_EQ(s.CursorRow(), 3);
  EXPECT_EQ(s.CursorCol(), 7);
  s.WriteLn("h", 0x0F);
  EXPECT_EQ(s.CursorRow(), 4);
  s.Write("ijkl", 0x0F);
  EXPECT_EQ(s.CursorCol(), 9);
  s.Write("m", 0x0F);  // the last column of the bottom row: scrolls at once
  EXPECT_EQ(Row(s, 2, 5, 9), "fgh  ");
  EXPECT_EQ(Row(s, 3, 5, 9), "ijklm");
  EXPECT_EQ(Row(s, 4, 5, 9), "     ");
  EXPECT_EQ(s.CursorRow(), 4);
  EXPECT_EQ(s.CursorCol(), 5);
  s.Write("nop", 0x1F);
  EXPECT_EQ(s.At(4, 5).attr, 0x1F);
  EXPECT_EQ(Row(s, 1, 1, 7), "outside");  // nothing outside the window moved
  EXPECT_EQ(Row(s, 2, 1, 4), "    ");
  EXPECT_EQ(s.RowText(5), std::string(80, ' '));
}

// Backspace lets c overwrite b, and the bell prints nothing. The tab goes from column 4 to the
// stop at 9, and CR goes back to column 1, where '>' overwrites a, leaving the cursor at column 2.
TEST(Screen, TeletypeControlCharacters) {
  Screen s;
  s.SetWindow(11, 1, 25, 80);
  s.GotoXY(11, 1);
  s.Write("ab\bc\ad\tx\r>", 0x0F);
  EXPECT_EQ(Row(s, 11, 1, 10), ">cd     x ");
  EXPECT_EQ(s.CursorCol(), 2);
  s.GotoXY(11, 8);
  s.Write("\t", 0x0F);  // at least one blank, then to the next stop
  EXPECT_EQ(s.CursorCol(), 9);
  s.GotoXY(11, 1);
  s.Write("\b", 0x0F);  // nothing left of the left edge
  EXPECT_EQ(s.CursorCol(), 1);
  s.GotoXY(25, 5);
  s.WriteText(25, 1, "last", 0x07);
  // The blank line brought in by the scroll takes the write attribute 0x0F.
  s.Write("\n", 0x0F);  // line feed on the bottom row scrolls, column kept
  EXPECT_EQ(Row(s, 24, 1, 4), "last");
  EXPECT_EQ(s.CursorRow(), 25);
  EXPECT_EQ(s.CursorCol(), 5);
  EXPECT_EQ(s.At(25, 1).attr, 0x0F);
}

// A window reaching past the screen is cut to it, and an inverted one leaves the window unchanged.
// GotoXY is clamped to the screen rather than the window: row 0 becomes 1 and column 200 becomes
// 80.
TEST(Screen, WindowIsCutToTheScreenAndEmptyOnesAreIgnored) {
  Screen s;
  s.SetWindow(20, 70, 40, 100);
  EXPECT_EQ(s.WindowBottom(), 25);
  EXPECT_EQ(s.WindowRight(), 80);
  s.SetWindow(10, 10, 5, 5);
  EXPECT_EQ(s.WindowTop(), 20);
  s.GotoXY(0, 200);
  EXPECT_EQ(s.CursorRow(), 1);
  EXPECT_EQ(s.CursorCol(), 80);
}

// Console returns the same object on every call.
TEST(Screen, ConsoleIsOneScreen) { EXPECT_EQ(&platform::Console(), &platform::Console()); }

}  // namespace

// The rules of the child window, on a screen of its own.
#include <string>

#include <gtest/gtest.h>

#include "exec/child_window.h"
#include "platform/screen.h"

namespace {

// The window colour attribute, checked on blanks that tabs and scrolling produce.
constexpr uint8_t Attr = 15;

// The window spans rows 11 to 25, 80 columns wide. The screen cursor starts at 1,1, above the
// window, and TakeCursor pulls it inside.
class ChildWindowTest : public ::testing::Test {
 protected:
  ChildWindowTest() : window_(screen_, 11, 1, 25, 80, Attr) {
    screen_.Clear();
    screen_.GotoXY(1, 1);
    window_.TakeCursor();
  }
  // Both return copies of the screen text, so they can be compared as plain strings.
  std::string Row(int row) const { return std::string(screen_.RowText(row)); }
  std::string RowStart(int row, size_t n) const { return Row(row).substr(0, n); }

  // Declared before window_ so that it is constructed first, because window_ is given screen_ in
  // the initializer list.
  platform::Screen screen_;
  exec::ChildWindow window_;
};

// A cursor outside the window moves to its top-left cell, while one inside (20,7) is kept. Writing
// "ab" moves it to column 9, and GiveCursor hands that back to the screen.
TEST_F(ChildWindowTest, StartsAtTheScreenCursorBroughtInside) {
  EXPECT_EQ(window_.CursorRow(), 11);
  EXPECT_EQ(window_.CursorCol(), 1);
  screen_.GotoXY(20, 7);
  window_.TakeCursor();
  EXPECT_EQ(window_.CursorRow(), 20);
  EXPECT_EQ(window_.CursorCol(), 7);
  window_.Write("ab");
  window_.GiveCursor();
  EXPECT_EQ(screen_.CursorRow(), 20);
  EXPECT_EQ(screen_.CursorCol(), 9);
}

// Tabs are counted from column 0: 5 goes to 8, 8 goes to 16, and 0 goes to 8.
TEST_F(ChildWindowTest, TabFillsToTheNextMultipleOfEight) {
  window_.Write("12345\tX\r\n");   // from column 5 (counted from 0): three blanks
  window_.Write("12345678\tY\r\n");  // from column 8: eight blanks
  window_.Write("\tZ");
  EXPECT_EQ(RowStart(11, 9), "12345   X");
  EXPECT_EQ(RowStart(12, 17), "12345678        Y");
  EXPECT_EQ(RowStart(13, 9), "        Z");
  EXPECT_EQ(screen_.At(11, 6).attr, Attr);  // the blanks take the window colour
}

// "abc\bX" overwrites the c. "hello\rJ" overwrites the h and leaves "ello". The bell draws
// nothing, so the cursor stays at column 2.
TEST_F(ChildWindowTest, BackspaceCarriageReturnAndBell) {
  window_.Write("abc\bX\r\n");
  window_.Write("\b\bq\r\n");  // at the left edge nothing happens
  window_.Write("hello\rJ\a");
  EXPECT_EQ(RowStart(11, 4), "abX ");
  EXPECT_EQ(RowStart(12, 2), "q ");
  EXPECT_EQ(RowStart(13, 6), "Jello ");
  EXPECT_EQ(window_.CursorCol(), 2);
}

TEST_F(ChildWindowTest, BackspaceBlanksTheCellItLeaves) {
  window_.Write("ab\b");
  EXPECT_EQ(RowStart(11, 2), "a ");
  EXPECT_EQ(window_.CursorCol(), 2);
}

// 80 x's fill row 11 exactly, and the 20 y's continue at row 12, column 1, leaving the cursor at
// column 21.
TEST_F(ChildWindowTest, LongLinesWrapAtTheRightEdge) {
  window_.Write(std::string(80, 'x') + std::string(20, 'y'));
  EXPECT_EQ(Row(11), std::string(80, 'x'));
  EXPECT_EQ(RowStart(12, 21), std::string(20, 'y') + " ");
  EXPECT_EQ(window_.CursorRow(), 12);
  EXPECT_EQ(window_.CursorCol(), 21);
}

// Lines L1 to L15 fill rows 11 to 25. The extra line feed scrolls only the window, so L1 goes and
// row 10 outside it is kept.
TEST_F(ChildWindowTest, LineFeedOnTheBottomRowScrollsAndKeepsTheColumn) {
  screen_.WriteText(10, 1, "STATUS AREA", 0x1E);
  for (int i = 1; i <= 15; ++i) window_.Write("L" + std::to_string(i) + (i < 15 ? "\r\n" : ""));
  EXPECT_EQ(RowStart(25, 3), "L15");
  window_.Write("\nZ");
  EXPECT_EQ(RowStart(24, 3), "L15");
  EXPECT_EQ(RowStart(25, 4), "   Z");  // same column after the line feed
  EXPECT_EQ(RowStart(11, 3), "L2 ");
  EXPECT_EQ(screen_.At(25, 1).attr, Attr);  // the new line is in the window colour
  EXPECT_EQ(RowStart(10, 11), "STATUS AREA");
}

// The 81st character wraps past the bottom row, so the window scrolls and 'c' starts at column 1.
TEST_F(ChildWindowTest, WrapOnTheBottomRowScrollsToItsLeftEdge) {
  screen_.GotoXY(25, 1);
  window_.TakeCursor();
  window_.Write(std::string(80, 'b') + "c");
  EXPECT_EQ(Row(24), std::string(80, 'b'));
  EXPECT_EQ(RowStart(25, 2), "c ");
  EXPECT_EQ(window_.CursorRow(), 25);
  EXPECT_EQ(window_.CursorCol(), 2);
}

// The tab at column 78 reaches 80, the right edge, so two blanks end the row and W begins the next
// one.
TEST_F(ChildWindowTest, TabAtTheRightEdgeWrapsToTheNextRow) {
  window_.Write(std::string(78, '.') + "\tW");
  EXPECT_EQ(Row(11).substr(78), "  ");
  EXPECT_EQ(RowStart(12, 1), "W");
}

}  // namespace

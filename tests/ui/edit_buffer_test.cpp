// The editing commands on the text and its cursor.
#include "ui/edit_buffer.h"

#include <gtest/gtest.h>

namespace {

using ui::EditBuffer;

EditBuffer BufferOf(std::vector<std::string> lines) {
  ui::DosText text;
  text.lines = std::move(lines);
  return EditBuffer(std::move(text));
}

void TypeText(EditBuffer& b, std::string_view s) {
  for (char c : s) b.Type(c);
}

TEST(EditBufferTest, InsertAndOvertype) {
  EditBuffer b = BufferOf({"ABCD"});
  b.MoveTo(0, 1);
  TypeText(b, "xy");
  EXPECT_EQ(b.LineText(0), "AxyBCD");
  EXPECT_TRUE(b.Modified());
  b.insertMode = false;
  TypeText(b, "12345");
  EXPECT_EQ(b.LineText(0), "Axy12345");
  // Beyond the line's end the gap is filled with blanks.
  b.MoveTo(0, 10);
  b.Type('Z');
  EXPECT_EQ(b.LineText(0), "Axy12345  Z");
  EXPECT_EQ(b.Column(), 11u);
}

TEST(EditBufferTest, DeleteAndBackspaceJoinLines) {
  EditBuffer b = BufferOf({"ONE", "TWO", "THREE"});
  b.MoveTo(1, 0);
  b.Backspace();
  EXPECT_EQ(b.Text().lines, (std::vector<std::string>{"ONETWO", "THREE"}));
  EXPECT_EQ(b.Line(), 0u);
  EXPECT_EQ(b.Column(), 3u);
  b.End();
  b.Delete();
  EXPECT_EQ(b.Text().lines, (std::vector<std::string>{"ONETWOTHREE"}));
  b.End();
  b.Delete();  // nothing after the last line
  b.Backspace();
  EXPECT_EQ(b.LineText(0), "ONETWOTHRE");
  // Del beyond the end pads to the cursor, then joins.
  b = BufferOf({"AB", "CD"});
  b.MoveTo(0, 4);
  b.Delete();
  EXPECT_EQ(b.Text().lines, std::vector<std::string>{"AB  CD"});
  // Backspace at the very start does nothing.
  b.TopOfText();
  b.Backspace();
  EXPECT_EQ(b.LineText(0), "AB  CD");
}

TEST(EditBufferTest, EnterSplitsWithAutoIndent) {
  EditBuffer b = BufferOf({"   FOO BAR"});
  b.MoveTo(0, 7);
  b.Enter();
  EXPECT_EQ(b.Text().lines, (std::vector<std::string>{"   FOO ", "   BAR"}));
  EXPECT_EQ(b.Line(), 1u);
  EXPECT_EQ(b.Column(), 3u);
  b.autoIndent = false;
  b.MoveTo(1, 4);
  b.Enter();
  EXPECT_EQ(b.Text().lines, (std::vector<std::string>{"   FOO ", "   B", "AR"}));
  EXPECT_EQ(b.Column(), 0u);
  // In overtype mode Enter moves to the next line, adding one at the end.
  b.insertMode = false;
  b.Enter();
  EXPECT_EQ(b.LineCount(), 4u);
  EXPECT_EQ(b.Line(), 3u);
}

TEST(EditBufferTest, WordWrapAtTheRightEdge) {
  EditBuffer b;
  b.wordWrap = true;
  b.wrapColumn = 10;
  TypeText(b, "  ALPHA BETA GAMMA");
  EXPECT_EQ(b.Text().lines, (std::vector<std::string>{"  ALPHA", "  BETA", "  GAMMA"}));
  EXPECT_EQ(b.Line(), 2u);
  EXPECT_EQ(b.Column(), 7u);
  // One word longer than the line stays whole.
  b = EditBuffer();
  b.wordWrap = true;
  b.wrapColumn = 5;
  TypeText(b, "ABCDEFGH");
  EXPECT_EQ(b.Text().lines, std::vector<std::string>{"ABCDEFGH"});
  // Without wrap, nothing moves.
  b = EditBuffer();
  b.wrapColumn = 5;
  TypeText(b, "AB CD EF");
  EXPECT_EQ(b.LineCount(), 1u);
}

TEST(EditBufferTest, CursorMovesByWordLineAndPage) {
  EditBuffer b = BufferOf({"C:\\UP FOO.ZIP  BAR", "  NEXT", "", "LAST"});
  b.WordRight();
  EXPECT_EQ(b.Column(), 6u);
  b.WordRight();
  EXPECT_EQ(b.Column(), 15u);
  b.WordRight();
  EXPECT_EQ(b.Column(), 18u);
  b.WordRight();  // to the next line's first word
  EXPECT_EQ(b.Line(), 1u);
  EXPECT_EQ(b.Column(), 2u);
  b.WordLeft();
  EXPECT_EQ(b.Column(), 0u);
  b.WordLeft();  // to the end of the line above
  EXPECT_EQ(b.Line(), 0u);
  EXPECT_EQ(b.Column(), 18u);
  b.WordLeft();
  EXPECT_EQ(b.Column(), 15u);
  b.End();
  b.Down(10);
  EXPECT_EQ(b.Line(), 3u);
  EXPECT_EQ(b.Column(), 18u);  // the column is kept beyond a short line
  b.Home();
  b.Up(2);
  EXPECT_EQ(b.Line(), 1u);
  EXPECT_EQ(b.Column(), 0u);
  b.Up(10);
  EXPECT_EQ(b.Line(), 0u);
  b.EndOfText();
  EXPECT_EQ(b.Line(), 3u);
  EXPECT_EQ(b.Column(), 4u);
}

TEST(EditBufferTest, PercentIsThePositionInTheFile) {
  EditBuffer b = BufferOf({"ABCD", "EFGH"});  // "ABCD\r\nEFGH\r\n": 12 bytes
  EXPECT_EQ(b.Percent(), 0);
  b.MoveTo(1, 0);
  EXPECT_EQ(b.Offset(), 6u);
  EXPECT_EQ(b.Percent(), 50);
  b.MoveTo(1, 40);
  EXPECT_EQ(b.Percent(), 83);
  EXPECT_EQ(EditBuffer().Percent(), 0);  // one empty line: "\r\n"
  ui::DosText empty = ui::ParseDosText("");
  EXPECT_EQ(EditBuffer(empty).Percent(), 100);
}

}  // namespace

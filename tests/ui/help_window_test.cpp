// The help file's format and the paged help window on the console's cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen.h"
#include "ui/help_file.h"
#include "ui/key_source.h"
#include "ui/paged_help_window.h"

namespace {

namespace Key = platform::Key;

TEST(HelpFileTest, TopicsCommentsAndPages) {
  // Lines starting with ';' are dropped. A form feed is kept as its own line to act as a page
  // break. ".topic x" has no number, so it starts no topic and its line "lost" is dropped. CRLF
  // and LF endings both parse, and the spaces before "Twelve words" are skipped.
  const ui::HelpFile file = ui::HelpFile::Parse(
      "; comment\r\n.topic 3 Three\r\nline a\r\n; not shown\r\n\f\r\nline b\r\n\r\n"
      ".topic x broken\r\nlost\r\n.topic 12   Twelve words\nonly\n");
  ASSERT_EQ(file.Topics().size(), 2u);
  const ui::HelpTopic* three = file.Find(3);
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(three->title, "Three");
  // The blank line before ".topic x" is not kept in topic 3.
  EXPECT_EQ(three->lines, (std::vector<std::string>{"line a", "\f", "line b"}));
  EXPECT_EQ(file.Find(12)->title, "Twelve words");
  EXPECT_EQ(file.Find(12)->lines, std::vector<std::string>{"only"});
  EXPECT_EQ(file.Find(4), nullptr);
  // With 11 lines per page, topic 3 breaks at its form feed into 2 pages. The 23 plain lines of
  // longOne make 11 + 11 + 1, which is 3 pages.
  EXPECT_EQ(ui::HelpPages(*three, 11).size(), 2u);
  ui::HelpTopic longOne{1, "Long", std::vector<std::string>(23, "x")};
  EXPECT_EQ(ui::HelpPages(longOne, 11).size(), 3u);
}

// Reads the console when the window asks for its n-th key.
struct Peek : ui::KeySource {
  ui::ScriptedKeys keys;
  std::vector<platform::CellGrid> seen;
  // Copies the whole grid before handing out each key, so seen[i] is the screen the i-th key was
  // pressed on.
  platform::KeyCode Next() override {
    seen.push_back(platform::Console().Cells());
    return keys.Next();
  }
};

// Takes 1-based row and column like the screen calls and reads only characters, not attributes.
std::string Row(const platform::CellGrid& g, int row, int col, int len) {
  std::string t;
  for (int i = 0; i < len; ++i) t += static_cast<char>(g[static_cast<size_t>(row - 1)][static_cast<size_t>(col - 1 + i)].ch);
  return t;
}

TEST(PagedHelpWindowTest, PagesIndexAndClose) {
  std::string text = ".topic 5 Five\n";
  for (int i = 1; i <= 13; ++i) text += "five " + std::to_string(i) + "\n";
  text += ".topic 7 Seven\nseven 1\n";
  const ui::HelpFile file = ui::HelpFile::Parse(text);
  platform::Screen& s = platform::Console();
  s.Clear();
  // Every cell is filled with '#', so any cell the window fails to restore shows up in the final
  // comparison.
  for (int row = 1; row <= 25; ++row) s.WriteText(row, 1, std::string(80, '#'), 0x07);
  const platform::CellGrid before = s.Cells();
  ui::HelpWindowTexts texts;
  texts.indexTitle = " Index ";
  ui::PagedHelpWindow window(ui::Rect{8, 9, 18, 72}, file, texts);
  Peek peek;
  peek.keys = ui::ScriptedKeys{Key::PgDn, Key::F1, Key::Down, Key::Enter, Key::Esc};
  ui::ScopedKeySource scoped(peek);
  // An unknown topic returns false without reading a key or drawing.
  EXPECT_FALSE(window.Show(6));
  EXPECT_TRUE(peek.seen.empty());
  // The five keys show page 2 (PgDn), then the index (F1), move to topic 7 (Down), open it (Enter)
  // and close (Esc). That gives one snapshot per key.
  EXPECT_TRUE(window.Show(5));
  ASSERT_EQ(peek.seen.size(), 5u);
  // Page 1: the title in the top edge, text from column 10, the paging mark.
  EXPECT_NE(Row(peek.seen[0], 7, 8, 66).find(" Five "), std::string::npos);
  EXPECT_EQ(Row(peek.seen[0], 8, 10, 6), "five 1");
  EXPECT_EQ(Row(peek.seen[0], 18, 10, 7), "five 11");
  EXPECT_NE(Row(peek.seen[0], 19, 8, 66).find(" PgUp/PgDn for more "), std::string::npos);
  // Page 2.
  EXPECT_EQ(Row(peek.seen[1], 8, 10, 7), "five 12");
  // The index, then the topic chosen there (no second page: no mark).
  EXPECT_NE(Row(peek.seen[2], 7, 8, 66).find(" Index "), std::string::npos);
  EXPECT_EQ(Row(peek.seen[2], 8, 9, 9), "  5  Five");
  EXPECT_EQ(Row(peek.seen[4], 8, 10, 7), "seven 1");
  EXPECT_EQ(Row(peek.seen[4], 19, 8, 66).find("for more"), std::string::npos);
  // After Esc, every cell under the window is back as it was.
  EXPECT_EQ(s.Cells(), before);
}

}  // namespace

// The entry form driven by scripted keys on the console's cells.
#include <gtest/gtest.h>

#include <string>

#include "config/day_number.h"
#include "platform/screen.h"
#include "ui/entry_form.h"
#include "ui/key_source.h"
#include "ui/window.h"

namespace {

using namespace ui;
namespace Key = platform::Key;

std::string ScreenText(int row, int col, int len) {
  return std::string(platform::Console().RowText(row).substr(static_cast<size_t>(col - 1), static_cast<size_t>(len)));
}

class EntryFormTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::Console().Clear(); }
  Window window{Rect{2, 30, 5, 79}, FrameStyle::Single, " Test "};
};

Field StringField(int row, std::string picture, std::string& value) {
  Field f;
  f.prompt = "S:";
  f.promptRow = row;
  f.promptCol = 1;
  f.row = row;
  f.col = 12;
  f.picture = std::move(picture);
  f.text = BindText(value);
  return f;
}

TEST_F(EntryFormTest, PicturesShapeWhatIsTyped) {
  struct Case {
    std::string picture, typed, stored;
  } cases[] = {
      {"!!!!!!", "ab1.c", "AB1.C"},
      {"XXXXXX", "ab1.c", "ab1.c"},
      {"xxxxxx", "aB c", "aB c"},
      {"999999", "1a2-3", "123"},
      {"!!!", "abcdef", "ABC"},  // the picture's length limits the text
  };
  for (const Case& c : cases) {
    std::string value;
    EntryForm form(window);
    form.Add(StringField(1, c.picture, value));
    ScriptedKeys keys;
    keys.Type(c.typed).Add(Key::CtrlEnter);
    ScopedKeySource scoped(keys);
    EXPECT_EQ(form.Run(), Command::Done) << c.picture;
    EXPECT_EQ(value, c.stored) << c.picture << " " << c.typed;
  }
}

TEST_F(EntryFormTest, NumberOutsideItsRangeKeepsTheCursorWithAMessage) {
  int32_t minutes = 5, other = 0;
  EntryForm form(window);
  Field f;
  f.row = 1;
  f.col = 1;
  f.kind = FieldKind::Number;
  f.picture = "9999";
  f.ranged = true;
  f.min = 1;
  f.max = 1440;
  f.number = BindNumber(minutes);
  const int first = form.Add(f);
  f.row = 2;
  f.ranged = false;
  f.number = BindNumber(other);
  form.Add(f);
  std::string shown;
  form.OnError([&](EntryForm&, const std::string& m) { shown = m; });
  // 5000 is refused: the cursor stays; cleared and 90 typed, it leaves.
  ScriptedKeys keys;
  keys.Add(Key::Ctrl('y')).Type("5000").Add(Key::Tab);
  keys.Add(Key::Ctrl('y')).Type("90").Add(Key::Tab);
  ScopedKeySource scoped(keys);
  int afterRefusal = -1;
  form.OnLeave([&](EntryForm& fm, int field) { afterRefusal = field == first ? fm.Current() : -2; });
  EXPECT_EQ(form.Run(), Command::Quit);
  EXPECT_EQ(shown, "Enter a number from 1 to 1440");
  EXPECT_EQ(minutes, 90);
  EXPECT_EQ(afterRefusal, first);
  EXPECT_EQ(form.Current(), 1);
}

TEST_F(EntryFormTest, DateCharYesNoAndChoice) {
  uint16_t date = config::NoDate;
  char drive = 'C';
  bool flag = false;
  uint8_t code = 2;
  EntryForm form(window);
  Field d;
  d.row = 1, d.col = 1, d.kind = FieldKind::Date, d.picture = "mm/dd/yy", d.number = BindNumber(date);
  form.Add(d);
  Field c;
  c.row = 2, c.col = 1, c.kind = FieldKind::Char, c.picture = "!", c.ranged = true, c.min = 'A', c.max = 'Z';
  c.number = BindNumber(drive);
  form.Add(c);
  Field y;
  y.row = 3, y.col = 1, y.kind = FieldKind::YesNo, y.picture = "Y", y.number = BindNumber(flag);
  form.Add(y);
  Field ch;
  ch.row = 4, ch.col = 1, ch.kind = FieldKind::Choice, ch.picture = "xxxx", ch.number = BindNumber(code);
  ch.step = [](int64_t& v, int dir) {
    v = ((v + dir) % 3 + 3) % 3;
    static const char* names[] = {"Zero", "One ", "Two "};
    return std::string(names[v]);
  };
  form.Add(ch);
  std::string error;
  form.OnError([&](EntryForm&, const std::string& m) { error = m; });
  ScriptedKeys keys;
  keys.Type("010193").Add(Key::Tab);         // 01/01/93
  keys.Type("1").Add(Key::Tab).Add(Key::Ctrl('y')).Type("d").Add(Key::Tab);  // "1" refused, then D
  keys.Type("y").Add(Key::Tab);
  keys.Type("x+");  // typing does not change a choice; + steps 2 -> 0
  keys.Add(Key::CtrlEnter);
  ScopedKeySource scoped(keys);
  EXPECT_EQ(form.Run(), Command::Done);
  EXPECT_EQ(date, 33968);
  EXPECT_EQ(error, "Enter a character from A to Z");
  EXPECT_EQ(drive, 'D');
  EXPECT_TRUE(flag);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ScreenText(5, 30, 4), "Zero");
}

TEST_F(EntryFormTest, HiddenReadOnlyAndDisplayFieldsAreSkipped) {
  std::string a, b, c, d;
  EntryForm form(window);
  const int fa = form.Add(StringField(1, "XXX", a));
  const int fb = form.Add(StringField(2, "XXX", b));
  const int fc = form.Add(StringField(3, "XXX", c));
  Field disp = StringField(4, "XXX", d);
  disp.kind = FieldKind::Display;
  form.Add(disp);
  form.SetHidden(fb, true);
  form.SetReadOnly(fc, true);
  std::vector<int> entered;
  form.OnEnter([&](EntryForm&, int f) { entered.push_back(f); });
  ScriptedKeys keys{Key::Tab, Key::Tab, Key::Up};
  ScopedKeySource scoped(keys);
  form.Run();
  EXPECT_EQ(entered, (std::vector<int>{fa}));  // never left: no other field to go to
  EXPECT_EQ(form.Current(), fa);
  // The hidden field's prompt is not drawn either.
  EXPECT_EQ(ScreenText(3, 30, 2), "  ");
  EXPECT_EQ(ScreenText(2, 30, 2), "S:");
}

TEST_F(EntryFormTest, ValidatorKeepsTheCursorUntilItAccepts) {
  std::string path, next;
  EntryForm form(window);
  Field f = StringField(1, "!!!!!!!!", path);
  f.validate = [](const std::string& t) { return t.empty() || t.find('\\') != std::string::npos ? "" : "Path Not Found!"; };
  form.Add(f);
  form.Add(StringField(2, "XXX", next));
  std::vector<std::string> errors;
  form.OnError([&](EntryForm&, const std::string& m) { errors.push_back(m); });
  ScriptedKeys keys;
  keys.Type("abc").Add(Key::Enter).Add(Key::Down).Add(Key::End).Type("\\").Add(Key::Enter);
  ScopedKeySource scoped(keys);
  int leftWith = -1;
  form.OnLeave([&](EntryForm&, int) { leftWith = static_cast<int>(errors.size()); });
  form.Run();
  EXPECT_EQ(errors, (std::vector<std::string>{"Path Not Found!", "Path Not Found!"}));
  EXPECT_EQ(path, "ABC\\");
  EXPECT_EQ(leftWith, 2);
  EXPECT_EQ(form.Current(), 1);
}

TEST_F(EntryFormTest, TallFormScrollsToFollowTheCursor) {
  std::vector<std::string> values(10);
  EntryForm form(window, 40);  // 40 rows in a 4-row window
  for (int i = 0; i < 10; ++i) {
    Field f = StringField(1 + 4 * i, "XX", values[static_cast<size_t>(i)]);
    f.prompt = "F" + std::to_string(i);
    form.Add(f);
  }
  window.EnableScrollBar(true);
  ScriptedKeys keys{Key::Tab, Key::Tab};  // to the field on form row 9
  ScopedKeySource scoped(keys);
  form.Run();
  EXPECT_EQ(form.Current(), 2);
  EXPECT_EQ(form.TopRow(), 6);  // row 9 is the window's last row
  EXPECT_EQ(ScreenText(5, 30, 2), "F2");
  // The scroll bar stands on the frame's right edge, the slider near its top.
  EXPECT_EQ(platform::Console().At(2, 80).ch, 178);
  EXPECT_EQ(platform::Console().At(4, 80).ch, 176);
  ScriptedKeys more{Key::CtrlPgDn};
  ScopedKeySource again(more);
  form.Run();
  EXPECT_EQ(form.TopRow(), 34);
  EXPECT_EQ(ScreenText(5, 30, 2), "F9");
  EXPECT_EQ(platform::Console().At(4, 80).ch, 178);
  EXPECT_EQ(platform::Console().At(2, 80).ch, 176);
}

TEST_F(EntryFormTest, BoundKeysEndTheInputAndRunGoesOn) {
  std::string name;
  EntryForm form(window);
  form.Add(StringField(1, "!!!!", name));
  EXPECT_TRUE(form.BindKey(Key::F(3), Command::User + 1));
  EXPECT_FALSE(form.BindKey(Key::F(3), Command::User + 2));
  EXPECT_FALSE(form.BindKey(Key::Esc, Command::User + 2));
  int helped = -1;
  form.OnHelp([&](HelpAsker, int n) { helped = n; });
  form.MutableField(0).help = 51;
  ScriptedKeys keys;
  keys.Type("ab").Add(Key::F1).Add(Key::F(3));
  ScopedKeySource scoped(keys);
  EXPECT_EQ(form.Run(), Command::User + 1);
  EXPECT_EQ(helped, 51);
  EXPECT_EQ(name, "AB");
  name = "XY";  // the screen changes the value; the form shows it on
  ScriptedKeys more;
  more.Add(Key::End).Type("Z").Add(Key::CtrlEnter);
  ScopedKeySource again(more);
  EXPECT_EQ(form.Run(), Command::Done);
  EXPECT_EQ(name, "XYZ");
}

TEST(WindowTest, ClosingRestoresWhatLayBeneath) {
  platform::Screen& s = platform::Console();
  s.Clear();
  for (int row = 1; row <= 25; ++row) s.WriteText(row, 1, std::string(80, static_cast<char>('A' + row % 26)), static_cast<uint8_t>(row));
  const platform::CellGrid before = s.Cells();
  {
    Window w(Rect{8, 9, 18, 72}, FrameStyle::Double, " Help ");
    w.EnableScrollBar(true);
    w.Open();
    w.Write(1, 1, "inside");
    w.ShowScrollPosition(0, 3);
    EXPECT_EQ(s.At(7, 8).ch, 201);
    EXPECT_EQ(s.At(19, 73).ch, 188);
    EXPECT_EQ(std::string(s.RowText(7).substr(37, 6)), " Help ");
    EXPECT_EQ(s.At(8, 73).ch, 178);
    EXPECT_EQ(s.At(9, 73).ch, 176);
    EXPECT_NE(s.Cells(), before);
  }  // closed by its end
  EXPECT_EQ(s.Cells(), before);
}

}  // namespace

namespace {

// A form of pages: the window shows one whole page at a time, PgDn and
// PgUp go a page on (over a page without fields), and what the screen draws
// over the form after each drawing stays.
TEST(EntryFormPagesTest, PagesScrollWholeAndOverlaysStay) {
  platform::Console().Clear();
  ui::Window window(ui::Rect{3, 2, 6, 79}, ui::FrameStyle::DoubleTop, "Pages");
  window.EnableScrollBar(true);
  std::vector<std::string> values(4);
  ui::EntryForm form(window, 16);  // four pages of four rows; page 3 has no field
  form.SetPageRows(4);
  const int rows[] = {2, 4, 6, 14};
  for (int i = 0; i < 4; ++i) {
    ui::Field f;
    f.row = rows[i];
    f.col = 5;
    f.picture = "XX";
    f.text = ui::BindText(values[static_cast<size_t>(i)]);
    form.Add(f);
  }
  form.AddText(4, 10, "Page 1");
  form.OnDraw([](ui::EntryForm& fm) { fm.GetWindow().Write(4, 40, "hint", ui::Attr::Hint); });
  std::vector<std::pair<int, int>> seen;  // field entered, first row shown
  form.OnEnter([&](ui::EntryForm& fm, int f) { seen.emplace_back(f, fm.TopRow()); });
  ui::ScriptedKeys keys{Key::Tab, Key::Tab, Key::PgDn, Key::PgUp, Key::PgUp};
  ui::ScopedKeySource scoped(keys);
  form.Run();
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {2, 5}, {3, 13}, {2, 5}, {0, 1}}));
  EXPECT_EQ(platform::Console().RowText(6).substr(10, 6), "Page 1");
  EXPECT_EQ(platform::Console().RowText(6).substr(40, 4), "hint");
}

}  // namespace

namespace {

// A character typed first thing replaces the old text; after a movement
// key the old text is edited instead; a character the picture refuses
// leaves it alone.
TEST(EntryFormFirstKeyTest, FirstCharacterReplacesMovementKeeps) {
  platform::Console().Clear();
  ui::Window window(ui::Rect{2, 30, 5, 79}, ui::FrameStyle::Single);
  int32_t minutes = 0, other = 45;
  std::string name = "OLD";
  ui::EntryForm form(window);
  ui::Field n;
  n.row = 1, n.col = 1, n.kind = ui::FieldKind::Number, n.picture = "9999", n.number = ui::BindNumber(minutes);
  form.Add(n);
  n.row = 2, n.number = ui::BindNumber(other);
  form.Add(n);
  ui::Field s;
  s.row = 3, s.col = 1, s.picture = "!!!!!!", s.text = ui::BindText(name);
  form.Add(s);
  ui::ScriptedKeys keys;
  keys.Type("90").Add(Key::Tab).Type("x").Add(Key::End).Type("6").Add(Key::Tab).Add(Key::End).Type("er");
  keys.Add(Key::CtrlEnter);
  ui::ScopedKeySource scoped(keys);
  EXPECT_EQ(form.Run(), ui::Command::Done);
  EXPECT_EQ(minutes, 90);
  EXPECT_EQ(other, 456);
  EXPECT_EQ(name, "OLDER");
}

}  // namespace

namespace {

// A click on a field or on its prompt moves the cursor there; a click into
// the field's text places the cursor at that character; a click elsewhere,
// or on a field the cursor skips, does nothing.
TEST(EntryFormMouseTest, ClickPicksAFieldAndAPlace) {
  platform::Console().Clear();
  ui::Window window(ui::Rect{2, 30, 5, 79}, ui::FrameStyle::Single);
  std::string a = "AAAA", b = "BBBB", c = "CCCC";
  ui::EntryForm form(window);
  ui::Field f;
  f.prompt = "First:";
  f.promptRow = 1, f.promptCol = 1, f.row = 1, f.col = 10, f.picture = "XXXXXX", f.text = ui::BindText(a);
  form.Add(f);
  f.prompt = "Second:", f.promptRow = 2, f.row = 2, f.text = ui::BindText(b);
  form.Add(f);
  f.prompt = "Third:", f.promptRow = 3, f.row = 3, f.text = ui::BindText(c);
  const int third = form.Add(f);
  form.SetReadOnly(third, true);
  std::vector<int> entered;
  form.OnEnter([&](ui::EntryForm&, int field) { entered.push_back(field); });
  ui::ScriptedKeys keys;
  keys.Click(3, 32);                    // the prompt "Second:"
  keys.Click(4, 41).Click(1, 1);        // the read-only field; outside the window
  keys.Click(2, 40).Type("x");          // into "AAAA" at its second character
  keys.Add(Key::CtrlEnter);
  ui::ScopedKeySource scoped(keys);
  EXPECT_EQ(form.Run(), ui::Command::Done);
  EXPECT_EQ(entered, (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(a, "AxAAA");
}

}  // namespace

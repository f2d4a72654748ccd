// The full-screen editor: screen layout, key commands and the save and
// leave questions.
#include "ui/text_editor.h"

#include <algorithm>
#include <cstdio>

#include "platform/dos_error.h"
#include "platform/dos_path_text.h"
#include "ui/dos_text.h"
#include "ui/fitted_text.h"
#include "ui/key_source.h"
#include "ui/saved_cells.h"

namespace ui {
namespace {

using platform::KeyCode;
namespace Key = platform::Key;

constexpr uint8_t MessageAttr = 0x1C;  // light red on blue
constexpr uint8_t StatusAttr = 0x30;   // black on cyan
constexpr uint8_t TextAttr = 0x17;     // grey on blue
constexpr int MessageRow = 1;
constexpr int StatusRow = 2;
constexpr int TextTop = 3;
constexpr int TextBottom = platform::ScreenRows - 1;
constexpr int TextRows = TextBottom - TextTop + 1;
constexpr int TextCols = platform::ScreenCols - 1;
constexpr int KeyRow = platform::ScreenRows;

// The fixed 80-column frame of the status line. EditorStatusLine writes each value over blanks at
// fixed columns, so the labels stay in place.
constexpr std::string_view StatusTemplate =
    "               Line:     /       Col:      100 %  Insert Fixed Indent Wrap Save ";
constexpr std::string_view KeyLine = " ESC=Quit    F1=Help    F2=Save";

// Puts text into a line at a 1-based column.
void Place(std::string& line, size_t col, std::string_view text) {
  // Overwrites in place and never lengthens the line: text that would run past the end is cut, and
  // a column beyond the end writes nothing. Example: on an 80-character line, Place(line, 76,
  // "Save") replaces columns 76-79.
  const size_t at = col - 1;
  if (at >= line.size()) return;
  line.replace(at, std::min(text.size(), line.size() - at), text.substr(0, line.size() - at));
}

// Continue keeps the key loop running. Leave ends it, and Run then restores the screen. Failed
// means CloseWithError has already restored the screen, so Run returns without restoring again.
enum class Outcome { Continue, Leave, Failed };

class Editor {
 public:
  Editor(std::string name, const HelpProc& help) : name_(std::move(name)), help_(help) {}

  void Run();

 private:
  bool Load();
  void DrawAll();
  void DrawText();
  void DrawStatus();
  void ShowMessage(std::string_view text);
  void Mark(KeyCode first);
  void KeepCursorVisible();
  Outcome Command(KeyCode key);
  Outcome PrefixCommand(KeyCode prefix, KeyCode second);
  Outcome Save();
  Outcome Leave();
  void CloseWithError(std::string_view message);
  void RestoreUnder();

  std::string name_;
  platform::Screen& screen_ = platform::Console();
  // Holds a reference to the caller's procedure. EditFile's parameter outlives the editor, because
  // Run finishes before EditFile returns.
  const HelpProc& help_;
  EditBuffer buffer_;
  SavedCells under_;
  // Save compares the file on disk with these bytes to find lines added since.
  std::string onDisk_;  // the file as last read or written
  int underRow_ = 1, underCol_ = 1;
  // The console window (top, left, bottom, right) in force when Run began, put back on the way
  // out.
  int window_[4] = {1, 1, platform::ScreenRows, platform::ScreenCols};
  size_t top_ = 0;
  size_t left_ = 0;
};

bool Editor::Load() {
  std::string bytes;
  const uint16_t rc = ReadFileBytes(name_, EditBufferBytes, bytes);
  // A missing file is no error: the buffer starts empty and onDisk_ stays empty, so the first save
  // creates the file.
  if (rc == platform::DosFileNotFound) {
    DosText fresh;  // a new file: its lines will end in CR LF
    buffer_ = EditBuffer(std::move(fresh));
    return true;
  }
  if (rc == DosTextTooLarge) {
    CloseWithError("Insufficient memory");
    return false;
  }
  if (rc != platform::DosOk) {
    CloseWithError("Error reading " + name_);
    return false;
  }
  // The raw bytes are kept, not the parsed text, so Save can compare them byte for byte with the
  // file.
  buffer_ = EditBuffer(ParseDosText(bytes));
  onDisk_ = std::move(bytes);
  return true;
}

void Editor::DrawStatus() {
  screen_.WriteText(StatusRow, 1, EditorStatusLine(platform::names::FileNamePart(name_), buffer_), StatusAttr);
}

void Editor::DrawText() {
  for (int r = 0; r < TextRows; ++r) {
    const size_t line = top_ + static_cast<size_t>(r);
    std::string shown;
    if (line < buffer_.LineCount()) {
      const std::string& text = buffer_.LineText(line);
      // Shows at most TextCols characters, starting at the horizontal offset. A line shorter than
      // left_ shows blank.
      if (left_ < text.size()) shown = text.substr(left_, TextCols);
      // Each tab is drawn as one space, so screen columns stay in step with the buffer's character
      // columns used for the cursor.
      for (char& c : shown) {
        if (c == '\t') c = ' ';
      }
    }
    screen_.WriteText(TextTop + r, 1, Fitted(shown, platform::ScreenCols), TextAttr);
  }
}

void Editor::DrawAll() {
  // Scrolls first, so top_ and left_ never exceed the cursor's line and column. The offsets in the
  // GotoXY below then stay inside the text area.
  KeepCursorVisible();
  DrawText();
  DrawStatus();
  screen_.GotoXY(TextTop + static_cast<int>(buffer_.Line() - top_), 1 + static_cast<int>(buffer_.Column() - left_));
  screen_.Present();
}

void Editor::ShowMessage(std::string_view text) {
  screen_.WriteText(MessageRow, 1, Fitted(text, platform::ScreenCols), MessageAttr);
}

// The first key of a two-key command, shown while the second is awaited.
void Editor::Mark(KeyCode first) {
  std::string mark = "+ ";
  // Key codes 1-26 are the control letters, shown as a caret and a letter (1 gives ^A). Any other
  // prefix shows as a plus sign.
  if (first >= 1 && first <= 26) mark = std::string("^") + static_cast<char>('A' + first - 1);
  screen_.WriteText(MessageRow, 1, mark, MessageAttr);
  screen_.Present();
}

void Editor::KeepCursorVisible() {
  const size_t rows = TextRows;
  const size_t cols = TextCols;
  if (buffer_.Line() < top_) top_ = buffer_.Line();
  if (buffer_.Line() >= top_ + rows) top_ = buffer_.Line() - rows + 1;
  if (buffer_.Column() < left_) left_ = buffer_.Column();
  if (buffer_.Column() >= left_ + cols) left_ = buffer_.Column() - cols + 1;
}

// The editor ends on an error: the message stands alone on the cleared
// screen until a key is pressed, then the screen it was called from comes
// back.
void Editor::CloseWithError(std::string_view message) {
  // The full console becomes the window, so the clear and the message are not confined to the
  // caller's window. RestoreUnder puts that window back.
  screen_.SetWindow(1, 1, platform::ScreenRows, platform::ScreenCols);
  screen_.Clear();
  screen_.WriteLn(message);
  screen_.Present();
  ui::ReadKey();
  RestoreUnder();
}

void Editor::RestoreUnder() {
  under_.Restore();
  screen_.SetWindow(window_[0], window_[1], window_[2], window_[3]);
  screen_.GotoXY(underRow_, underCol_);
  screen_.Present();
}

// Lines other nodes appended to the file while it was being edited (the
// list files are appended to by every node) are kept: they are added to the
// text before it replaces the file.
Outcome Editor::Save() {
  ShowMessage("Saving file...");
  screen_.Present();
  std::string now;
  // Lines are merged only when the file now read is longer than onDisk_ and begins with exactly
  // those bytes. Example: onDisk_ "A\r\nB\r\n" and the file "A\r\nB\r\nC\r\n" leave the tail
  // "C\r\n", whose line is appended to the buffer. A failed read, a shorter file or any change
  // within the old bytes merges nothing. If the file did not exist at Load, onDisk_ is empty, so a
  // file others made since is appended whole.
  if (ReadFileBytes(name_, EditBufferBytes, now) == platform::DosOk && now.size() > onDisk_.size() &&
      now.compare(0, onDisk_.size(), onDisk_) == 0)
    buffer_.AppendLines(ParseDosText(std::string_view(now).substr(onDisk_.size())));
  std::string bytes = DosTextBytes(buffer_.Text());
  if (ReplaceFileBytes(name_, bytes) != platform::DosOk) {
    CloseWithError("Error writing " + name_);
    return Outcome::Failed;
  }
  // onDisk_ takes the bytes just written, so the next save compares against them.
  onDisk_ = std::move(bytes);
  buffer_.MarkSaved();
  ShowMessage("");
  return Outcome::Continue;
}

Outcome Editor::Leave() {
  if (!buffer_.Modified()) return Outcome::Leave;
  ShowMessage("File modified. Save it?");
  // Puts the cursor one cell past the end of the question.
  screen_.GotoXY(MessageRow, 25);
  screen_.Present();
  // Only Y, N (in either case) and Esc end the question. Every other key is ignored.
  for (;;) {
    const KeyCode key = ui::ReadKey();
    if (key == 'Y' || key == 'y') {
      const Outcome saved = Save();
      // A failed save stays Failed, so the caller knows the screen has already been restored.
      return saved == Outcome::Continue ? Outcome::Leave : saved;
    }
    if (key == 'N' || key == 'n') return Outcome::Leave;
    if (key == Key::Esc) {
      ShowMessage("");
      return Outcome::Continue;
    }
  }
}

Outcome Editor::PrefixCommand(KeyCode prefix, KeyCode second) {
  // The second key counts with or without Ctrl, in either case.
  char letter = 0;
  // Example: Ctrl+S arrives as 19 and becomes 'S', and a plain 's' is uppercased to 'S'. Codes of
  // 256 and above leave letter at 0, which matches no command.
  if (second >= 1 && second <= 26) letter = static_cast<char>('A' + second - 1);
  else if (second < 256) letter = platform::names::Upper(static_cast<char>(second));
  if (prefix == Key::Ctrl('K')) {
    if (letter == 'S') return Save();
    // Save and leave: a save that fails ends the editor as Failed instead of Leave.
    if (letter == 'X') return Save() == Outcome::Continue ? Outcome::Leave : Outcome::Failed;
    if (letter == 'Q') return Leave();
  } else if (prefix == Key::Ctrl('Q')) {
    if (letter == 'S') buffer_.Home();
    if (letter == 'D') buffer_.End();
    if (letter == 'R') buffer_.TopOfText();
    if (letter == 'C') buffer_.EndOfText();
    // Deletes to the end of the line, one character at a time, while the cursor column is short of
    // the line's length.
    if (letter == 'Y') {
      while (buffer_.Column() < buffer_.LineText(buffer_.Line()).size()) buffer_.Delete();
    }
  } else if (prefix == Key::Ctrl('O')) {
    if (letter == 'I') buffer_.autoIndent = !buffer_.autoIndent;
    if (letter == 'W') buffer_.wordWrap = !buffer_.wordWrap;
  }
  return Outcome::Continue;
}

Outcome Editor::Command(KeyCode key) {
  const size_t page = TextRows;
  switch (key) {
    case Key::Esc:
      return Leave();
    case Key::F(1):
      if (help_) help_(HelpAsker::Editor, 0);
      return Outcome::Continue;
    case Key::F(2):
      return Save();
    case Key::CtrlF(2):
      return Save() == Outcome::Continue ? Outcome::Leave : Outcome::Failed;
    case Key::AltF(2):
      return Leave();
    case Key::Ctrl('K'):
    case Key::Ctrl('Q'):
    case Key::Ctrl('O'): {
      Mark(key);
      const KeyCode second = ui::ReadKey();
      // Two blanks cover the two-character mark that Mark wrote.
      screen_.WriteText(MessageRow, 1, "  ", MessageAttr);
      return PrefixCommand(key, second);
    }
    case Key::MouseClick: {
      // A click in the text puts the cursor there.
      const ScreenPoint at = Keys().LastClick();
      // Clicks outside rows TextTop..TextBottom or columns 1..TextCols are ignored. Inside, the
      // cell maps to buffer line top_ plus the row offset and column left_ plus the column offset.
      if (at.row >= TextTop && at.row <= TextBottom && at.col >= 1 && at.col <= TextCols)
        buffer_.MoveTo(top_ + static_cast<size_t>(at.row - TextTop), left_ + static_cast<size_t>(at.col - 1));
      break;
    }
    case Key::Enter:
      buffer_.Enter();
      break;
    case Key::Backspace:
      buffer_.Backspace();
      break;
    case Key::Tab:
      buffer_.Tab();
      break;
    case Key::Del:
    case Key::Ctrl('G'):
      buffer_.Delete();
      break;
    case Key::Ctrl('Y'):
      buffer_.DeleteLine();
      break;
    case Key::Ins:
    case Key::Ctrl('V'):
      buffer_.insertMode = !buffer_.insertMode;
      break;
    case Key::Left:
    case Key::Ctrl('S'):
      buffer_.Left();
      break;
    case Key::Right:
    case Key::Ctrl('D'):
      buffer_.Right();
      break;
    case Key::Up:
    case Key::Ctrl('E'):
      buffer_.Up();
      break;
    case Key::Down:
    case Key::Ctrl('X'):
      buffer_.Down();
      break;
    case Key::CtrlLeft:
    case Key::Ctrl('A'):
      buffer_.WordLeft();
      break;
    case Key::CtrlRight:
    case Key::Ctrl('F'):
      buffer_.WordRight();
      break;
    case Key::Home:
      buffer_.Home();
      break;
    case Key::End:
      buffer_.End();
      break;
    case Key::PgUp:
    case Key::Ctrl('R'):
      // Subtracting min(top_, page) stops the unsigned offset at 0 instead of letting it wrap. The
      // view moves a page along with the cursor.
      top_ -= std::min(top_, page);
      buffer_.Up(page);
      break;
    case Key::PgDn:
    case Key::Ctrl('C'):
      // The view scrolls a page only if a line would still show at the new top. The cursor moves a
      // page either way, and KeepCursorVisible in DrawAll corrects any mismatch.
      if (top_ + page < buffer_.LineCount()) top_ += page;
      buffer_.Down(page);
      break;
    case Key::CtrlHome:
      // Ctrl+Home and Ctrl+End go to the first and last rows of the view and keep the column.
      buffer_.MoveTo(top_, buffer_.Column());
      break;
    case Key::CtrlEnd:
      buffer_.MoveTo(top_ + page - 1, buffer_.Column());
      break;
    case Key::CtrlPgUp:
      buffer_.TopOfText();
      break;
    case Key::CtrlPgDn:
      buffer_.EndOfText();
      break;
    default:
      // The remaining codes 32-255, except 127, are typed as characters. Other special keys do
      // nothing.
      if (key >= 32 && key < 256 && key != 127) buffer_.Type(static_cast<char>(key));
      break;
  }
  return Outcome::Continue;
}

void Editor::Run() {
  // The whole screen, the cursor and the window are saved before Load, because a load error
  // already calls CloseWithError, which restores them.
  under_ = SavedCells(Rect{1, 1, platform::ScreenRows, platform::ScreenCols});
  underRow_ = screen_.CursorRow();
  underCol_ = screen_.CursorCol();
  window_[0] = screen_.WindowTop();
  window_[1] = screen_.WindowLeft();
  window_[2] = screen_.WindowBottom();
  window_[3] = screen_.WindowRight();
  if (!Load()) return;
  ShowMessage("");
  // DrawAll never writes row KeyRow, so the key line is drawn once, here.
  screen_.WriteText(KeyRow, 1, Fitted(KeyLine, platform::ScreenCols), StatusAttr);
  for (;;) {
    DrawAll();
    const Outcome outcome = Command(ui::ReadKey());
    if (outcome == Outcome::Failed) return;
    if (outcome == Outcome::Leave) break;
  }
  RestoreUnder();  // what was under the editor comes back
}

}  // namespace

std::string EditorStatusLine(std::string_view fileName, const EditBuffer& buffer) {
  std::string line(StatusTemplate);
  // The name is uppercased and fitted to 14 cells from column 2.
  Place(line, 2, Fitted(platform::names::Upper(fileName), 14));
  char number[32];
  std::snprintf(number, sizeof number, "%5zu", buffer.Line() + 1);
  Place(line, 26 - std::string_view(number).size(), number);
  // The line count is left-aligned in the seven blanks after the slash.
  std::snprintf(number, sizeof number, "%-7zu", buffer.LineCount());
  Place(line, 27, number);
  std::snprintf(number, sizeof number, "%-5zu", buffer.Column() + 1);
  Place(line, 39, number);
  // The percentage is right-aligned in three cells over the template's "100".
  std::snprintf(number, sizeof number, "%3d", buffer.Percent());
  Place(line, 44, number);
  Place(line, 51, buffer.insertMode ? "Insert" : " Over ");
  Place(line, 64, buffer.autoIndent ? "Indent" : "      ");
  Place(line, 71, buffer.wordWrap ? "Wrap" : "    ");
  Place(line, 76, buffer.Modified() ? "Save" : "    ");
  return line;
}

void EditFile(std::string_view name, const HelpProc& help) {
  // An empty name prints a message on the console and returns without opening the editor.
  if (name.empty()) {
    platform::Console().WriteLn("Must specifiy file name!");
    platform::Console().Present();
    return;
  }
  Editor editor(std::string(name), help);
  editor.Run();
}

}  // namespace ui

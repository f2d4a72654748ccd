#pragma once
// A data-entry form: static texts and fields (field.h) laid out on a form
// that may be taller than its window, which then scrolls to follow the
// cursor. Run() takes keys (ui::ReadKey) until a command ends the input and
// returns that command; it can be called again to go on where it stopped.
//
// Keys: Tab, Enter and Down go to the next field, Shift-Tab and Up to the
// previous one (in the order the fields were added, skipping hidden,
// read-only and display fields); PgDn/PgUp move a window's height;
// Ctrl-PgUp/Ctrl-PgDn go to the first/last field; Left, Right, Home, End,
// Backspace, Del, Ins (insert/overtype) and Ctrl-Y (clear) edit the text
// (a character typed first thing in a field replaces its old text, as a
// number is usually typed anew; a movement key first keeps it for editing);
// F1 asks for help; a mouse click on a field or its prompt moves there.
// Esc ends with Command::Quit, Ctrl-Enter with
// Command::Done, a bound key with its command.
//
// A field's text is stored through its accessor when the cursor leaves it
// and when a command ends the input, if a key changed it: a value longer
// than its picture, or with blanks at its end, stays whole until edited. Leaving by cursor movement first runs
// the kind's own check (number range, date, char range) and then the
// field's validator; a failure shows its message through the error display
// and keeps the cursor in the field. A command other than Esc checks the
// kind too (Esc drops a text that does not parse and keeps the old value).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/field.h"
#include "ui/field_text.h"
#include "ui/help_request.h"
#include "ui/key_source.h"
#include "ui/window.h"

namespace ui {

namespace Command {
constexpr int None = 0;
constexpr int Quit = 4;    // Esc
constexpr int Done = 47;   // Ctrl-Enter
constexpr int Error = 99;  // the form could not run (no field to enter)
constexpr int User = 200;  // first code free for bound keys
}  // namespace Command

class EntryForm;
using FieldProc = std::function<void(EntryForm& form, int field)>;
using ErrorProc = std::function<void(EntryForm& form, const std::string& message)>;

class EntryForm {
 public:
  // The form is formRows rows high (0: as high as the window) and as wide
  // as the window.
  explicit EntryForm(Window& window, int formRows = 0);

  // Adds a field; returns its number (0, 1, ...: the cursor's order).
  int Add(Field field);
  // Static text at a form position; default the form's normal text colour.
  void AddText(int row, int col, std::string text, std::optional<uint8_t> attr = {});
  // A single-line box with its edges on the given form rectangle.
  void AddBox(Rect box, std::optional<uint8_t> attr = {});

  int FieldCount() const { return static_cast<int>(fields_.size()); }
  const Field& FieldAt(int field) const { return fields_[field].spec; }
  Field& MutableField(int field) { return fields_[field].spec; }

  // A hidden field and its prompt are not drawn; the cursor skips hidden
  // and read-only fields. A field's own colour (std::nullopt: the normal
  // one) marks it, e.g. a program that could not be found.
  void SetHidden(int field, bool hidden);
  void SetReadOnly(int field, bool readOnly);
  void SetFieldAttr(int field, std::optional<uint8_t> attr);
  bool IsHidden(int field) const { return fields_[field].hidden; }
  bool IsReadOnly(int field) const { return fields_[field].readOnly; }

  // Procedures: run when the cursor enters a field, when it leaves one
  // (after the value is stored), to show an error message (default:
  // DefaultErrorDisplay), and to give help (F1).
  void OnEnter(FieldProc proc) { onEnter_ = std::move(proc); }
  void OnLeave(FieldProc proc) { onLeave_ = std::move(proc); }
  void OnError(ErrorProc proc) { onError_ = std::move(proc); }
  void OnHelp(HelpProc proc) { onHelp_ = std::move(proc); }
  // Run after every drawing of the form, to draw what the screen keeps
  // over it (a hint line, say): the form clears its window when it draws.
  void OnDraw(std::function<void(EntryForm& form)> proc) { onDraw_ = std::move(proc); }

  // A form made of pages of this many rows scrolls a whole page at a time,
  // so the window always shows one page (0: scroll as little as needed).
  void SetPageRows(int rows) { pageRows_ = rows; }

  // Binds a key to a command that ends the input. False when the key is
  // taken (Esc, Ctrl-Enter, F1 or an earlier binding) or the code is not a
  // user code.
  bool BindKey(KeyCode key, int command);

  // Runs the form until a command ends it; returns the command.
  int Run();

  // The field holding the cursor; SetCurrent moves it there (to the next
  // enterable field when that one cannot be entered).
  int Current() const { return current_; }
  void SetCurrent(int field);

  // Re-reads every field's value (after the screen changed them) and draws.
  void Reload();
  // Draws the visible part of the form and the scroll bar.
  void Draw();
  // The text a field shows now (its edit text when the cursor is in it).
  std::string ShownText(int field) const;
  // The first form row shown in the window.
  int TopRow() const { return top_; }
  Window& GetWindow() { return window_; }
  // Shows a message through the error display.
  void ShowError(const std::string& message);

 private:
  struct Slot {
    Field spec;
    bool hidden = false;
    bool readOnly = false;
    std::optional<uint8_t> attr;
    std::string text;  // the edit text, picture-wide
    int64_t code = 0;  // a choice's code while edited
    bool edited = false;  // a key changed the text since it was loaded
  };
  struct Text {
    int row, col;
    std::string text;
    uint8_t attr;
  };

  bool Enterable(int field) const;
  int NextEnterable(int from, int step) const;
  void LoadText(int field);
  std::string CheckKind(int field) const;
  bool Store(int field);  // false when the kind's check failed
  bool Leave();           // checks, stores, runs the leave procedure
  void Enter(int field);
  void MoveTo(int field);
  void MoveBy(int step);  // to the next enterable field once the current one is left
  void ScrollTo(int field);
  void HandleEditKey(KeyCode key);
  void HandleClick(ScreenPoint at);
  void DrawField(int field);
  int Length(int field) const;  // characters the field can hold

  Window& window_;
  int rows_;
  std::vector<Slot> fields_;
  std::vector<Text> texts_;
  std::map<KeyCode, int> bindings_;
  FieldProc onEnter_, onLeave_;
  ErrorProc onError_;
  HelpProc onHelp_;
  std::function<void(EntryForm&)> onDraw_;
  int pageRows_ = 0;
  int current_ = -1;
  int top_ = 1;
  int cursor_ = 0;  // position in the edit text
  int scroll_ = 0;  // first character shown when the text is wider than the field
  bool insert_ = true;
  bool entered_ = false;
  bool fresh_ = false;  // no key has been pressed in the field yet
};

// Beeps, shows the message and " .. Press Any Key!" centred on the
// window's last interior row in bright white on red, waits for a key and
// redraws the form.
void DefaultErrorDisplay(EntryForm& form, const std::string& message);

}  // namespace ui

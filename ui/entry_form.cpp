/*
 * Runs a keyboard and mouse entry loop over a list of field slots and static texts drawn in a
 * window. Each slot wraps a Field with its edit text, its hidden and read-only flags and an edited
 * mark. Enter loads the text from the field's accessors, HandleEditKey changes it under the
 * field's picture, and Leave or an ending command checks it with KindCheck (and Leave also with
 * the validator) before Store writes it back. The members current_, entered_, cursor_, scroll_ and
 * top_ are shared state: Run, the moves and the key handlers set them, while Draw and DrawField
 * read them to place texts, colours and the cursor. Fields are added before Run; Run returns
 * Command::Error when no field can be entered.
 */
#include "ui/entry_form.h"

#include <algorithm>

#include "platform/terminal_size.h"
#include "ui/colors.h"

namespace ui {

using platform::KeyCode;
namespace Key = platform::Key;

EntryForm::EntryForm(Window& window, int formRows)
    : window_(window), rows_(formRows > 0 ? formRows : window.Rows()) {}

int EntryForm::Add(Field field) {
  Slot slot;
  slot.spec = std::move(field);
  fields_.push_back(std::move(slot));
  // The number is the field's index, which is also the order NextEnterable steps through.
  return FieldCount() - 1;
}

void EntryForm::AddText(int row, int col, std::string text, std::optional<uint8_t> attr) {
  texts_.push_back({row, col, std::move(text), attr.value_or(window_.Colors().interior)});
}

void EntryForm::AddBox(Rect box, std::optional<uint8_t> attr) {
  const uint8_t a = attr.value_or(window_.Colors().interior);
  const int inner = box.Width() - 2;
  // inner counts the columns between the corners; a box too narrow or shorter than 2 rows adds
  // nothing. It is stored as static texts: a top edge, a side piece at each end of every inner
  // row, and a bottom edge.
  if (inner < 0 || box.Height() < 2) return;
  AddText(box.top, box.left, "\xDA" + std::string(static_cast<size_t>(inner), '\xC4') + "\xBF", a);
  for (int row = box.top + 1; row < box.bottom; ++row) {
    AddText(row, box.left, "\xB3", a);
    AddText(row, box.right, "\xB3", a);
  }
  AddText(box.bottom, box.left, "\xC0" + std::string(static_cast<size_t>(inner), '\xC4') + "\xD9", a);
}

void EntryForm::SetHidden(int field, bool hidden) { fields_[field].hidden = hidden; }
void EntryForm::SetReadOnly(int field, bool readOnly) { fields_[field].readOnly = readOnly; }
void EntryForm::SetFieldAttr(int field, std::optional<uint8_t> attr) { fields_[field].attr = attr; }

bool EntryForm::BindKey(KeyCode key, int command) {
  // Run looks up bindings before its own keys, so this refusal keeps Esc, Ctrl-Enter and F1
  // working. A key that is already bound cannot be bound again.
  if (command < Command::User || key == Key::Esc || key == Key::CtrlEnter || key == Key::F1 ||
      bindings_.contains(key))
    return false;
  bindings_[key] = command;
  return true;
}

bool EntryForm::Enterable(int field) const {
  const Slot& s = fields_[field];
  return !s.hidden && !s.readOnly && s.spec.kind != FieldKind::Display;
}

int EntryForm::NextEnterable(int from, int step) const {
  const int n = FieldCount();
  if (n == 0) return -1;
  int f = from;
  for (int i = 0; i < n; ++i) {
    // The double modulo wraps in both directions and accepts from = -1: with n = 5, from 0 and
    // step -1 it gives 4. Each of the n positions is tried once.
    f = ((f + step) % n + n) % n;
    if (Enterable(f)) return f;
  }
  return from >= 0 && from < n && Enterable(from) ? from : -1;
}

int EntryForm::Length(int field) const {
  const Field& f = fields_[field].spec;
  switch (f.kind) {
    case FieldKind::YesNo:
    case FieldKind::Char: return 1;
    case FieldKind::Date: return 8;
    case FieldKind::Choice:
    case FieldKind::Display: return f.ShownWidth();
    // For text kinds this is the picture width or the shown width, whichever is larger.
    default: return std::max(static_cast<int>(f.picture.size()), f.ShownWidth());
  }
}

void EntryForm::LoadText(int field) {
  Slot& s = fields_[field];
  // A choice's code is read afresh, 0 without a getter, so stepping starts from the stored value.
  if (s.spec.kind == FieldKind::Choice) s.code = s.spec.number.get ? s.spec.number.get() : 0;
  s.text = ValueText(s.spec, Length(field));
  s.edited = false;
}

std::string EntryForm::ShownText(int field) const {
  if (field == current_ && entered_) return fields_[field].text;
  return ValueText(fields_[field].spec, Length(field));
}

bool EntryForm::Store(int field) {
  Slot& s = fields_[field];
  // An untouched field is not written back, so a value its text shows only in part stays whole. A
  // text that fails the kind check is not stored and returns false.
  if (!s.edited) return true;
  if (!KindCheck(s.spec, s.text).empty()) return false;
  if (s.spec.kind == FieldKind::Choice) {
    if (s.spec.number.set) s.spec.number.set(s.code);
  } else {
    StoreText(s.spec, s.text);
  }
  return true;
}

bool EntryForm::Leave() {
  if (current_ < 0) return true;
  Slot& s = fields_[current_];
  // An untouched field is checked on its whole value, which its text may
  // show only in part.
  std::string message = s.edited ? KindCheck(s.spec, s.text) : std::string();
  if (message.empty() && s.spec.validate) {
    // An untouched string field is validated on the value its getter returns; an edited one on its
    // text without trailing blanks.
    const bool whole = !s.edited && s.spec.kind == FieldKind::String && s.spec.text.get;
    message = s.spec.validate(whole ? s.spec.text.get() : TrimEnd(s.text));
  }
  if (!message.empty()) {
    ShowError(message);
    return false;
  }
  // The kind check has already passed here, so the result of Store needs no test.
  Store(current_);
  const int left = current_;
  entered_ = false;
  if (onLeave_) onLeave_(*this, left);
  return true;
}

void EntryForm::Enter(int field) {
  current_ = field;
  LoadText(field);
  entered_ = true;
  // fresh_ makes the first typed character replace the old text. The cursor starts on the first
  // non-literal position, but never beyond the last position.
  fresh_ = true;
  cursor_ = 0;
  scroll_ = 0;
  while (cursor_ < Length(field) - 1 && IsLiteralPosition(fields_[field].spec, cursor_)) ++cursor_;
  ScrollTo(field);
  if (onEnter_) onEnter_(*this, field);
}

void EntryForm::MoveTo(int field) {
  if (field < 0 || field == current_) return;
  if (!Leave()) return;
  Enter(field);
  Draw();
}

void EntryForm::MoveBy(int step) {
  // The leave procedure may show or hide fields, so the next field is
  // chosen after it ran.
  const int from = current_;
  if (NextEnterable(from, step) == from) return;  // no other field to go to
  if (!Leave()) return;
  const int next = NextEnterable(from, step);
  // When the leave procedure left nothing enterable, the field just left is entered again.
  Enter(next >= 0 ? next : from);
  Draw();
}

void EntryForm::SetCurrent(int field) {
  if (field < 0 || field >= FieldCount()) return;
  if (!Enterable(field)) field = NextEnterable(field, 1);
  if (field < 0) return;
  current_ = field;
  // The field is made current but not entered, so it shows its stored value; Run enters it later.
  entered_ = false;
  ScrollTo(field);
}

void EntryForm::ScrollTo(int field) {
  const Field& f = fields_[field].spec;
  const int rows = window_.Rows();
  const int first = std::min(f.row, f.promptRow > 0 ? f.promptRow : f.row);
  if (pageRows_ > 0) {
    // Paging puts the top on the page holding the field: pageRows 10 and row 23 give top 21. The
    // clamp keeps the last window full: a 30-row form in a 10-row window allows a top of at most
    // 21.
    top_ = (f.row - 1) / pageRows_ * pageRows_ + 1;
    top_ = std::clamp(top_, 1, std::max(1, rows_ - rows + 1));
    return;
  }
  // Otherwise the form scrolls as little as needed to show both a prompt row above the field and
  // the field row.
  if (first < top_) top_ = first;
  if (f.row > top_ + rows - 1) top_ = f.row - rows + 1;
  top_ = std::clamp(top_, 1, std::max(1, rows_ - rows + 1));
}

void EntryForm::Reload() {
  if (current_ >= 0 && entered_) LoadText(current_);
  Draw();
}

void EntryForm::DrawField(int field) {
  const Slot& s = fields_[field];
  if (s.hidden) return;
  const Field& f = s.spec;
  // Form row top_ is drawn on window row 1; rows outside the window are skipped.
  const int row = f.row - top_ + 1;
  if (row < 1 || row > window_.Rows()) return;
  uint8_t attr = Attr::Field;
  if (!Enterable(field)) attr = Attr::ReadOnlyField;
  if (s.attr) attr = *s.attr;
  // Colour priority, from lowest: normal, read-only, the field's own colour, then active for the
  // entered field.
  if (field == current_ && entered_) attr = Attr::ActiveField;
  const int width = f.ShownWidth() > 0 ? f.ShownWidth() : Length(field);
  const std::string text = ShownText(field);
  const int from = field == current_ && entered_ ? scroll_ : 0;
  // Only the entered field is shown from its scroll offset; the text is then cut or blank-padded
  // to the field's width.
  std::string shown = text.substr(std::min<size_t>(static_cast<size_t>(from), text.size()));
  shown.resize(static_cast<size_t>(width), ' ');
  window_.Write(row, f.col, shown, attr);
  if (f.brackets) {
    window_.Write(row, f.col - 1, "[", Attr::Prompt);
    window_.Write(row, f.col + width, "]", Attr::Prompt);
  }
}

void EntryForm::Draw() {
  if (!window_.IsOpen()) window_.Open();
  window_.Clear();
  const int rows = window_.Rows();
  auto visible = [&](int formRow) { return formRow >= top_ && formRow < top_ + rows; };
  for (const Text& t : texts_)
    if (visible(t.row)) window_.Write(t.row - top_ + 1, t.col, t.text, t.attr);
  for (int i = 0; i < FieldCount(); ++i) {
    const Slot& s = fields_[i];
    if (s.hidden) continue;
    if (!s.spec.prompt.empty() && visible(s.spec.promptRow))
      window_.Write(s.spec.promptRow - top_ + 1, s.spec.promptCol, s.spec.prompt, Attr::Prompt);
  }
  for (int i = 0; i < FieldCount(); ++i) DrawField(i);
  if (current_ >= 0) window_.ShowScrollPosition(fields_[current_].spec.row - 1, rows_);
  else window_.ShowScrollPosition(top_ - 1, rows_);
  // onDraw_ runs after the fields so its output stays on top. The cursor is placed last so that
  // what onDraw_ writes does not move it.
  if (onDraw_) onDraw_(*this);
  if (current_ >= 0 && entered_) {
    const Field& f = fields_[current_].spec;
    window_.GotoXY(f.row - top_ + 1, f.col + cursor_ - scroll_);
  }
}

void EntryForm::ShowError(const std::string& message) {
  if (onError_) onError_(*this, message);
  else DefaultErrorDisplay(*this, message);
}

void EntryForm::HandleEditKey(KeyCode key) {
  Slot& s = fields_[current_];
  const Field& f = s.spec;
  const int len = Length(current_);
  std::string& t = s.text;
  auto literal = [&](int i) { return IsLiteralPosition(f, i); };
  auto forward = [&] {
    int c = cursor_ + 1;
    while (c < len && literal(c)) ++c;
    if (c < len) cursor_ = c;
  };
  auto backward = [&] {
    int c = cursor_ - 1;
    while (c >= 0 && literal(c)) --c;
    if (c >= 0) cursor_ = c;
  };

  switch (f.kind) {
    case FieldKind::Choice: {
      int dir = 0;
      // Choice and yes/no fields take whole-value keys only. Space or + steps forward and - steps
      // back through f.step; the result is padded to the field's length.
      if (key == ' ' || key == '+') dir = 1;
      if (key == '-') dir = -1;
      if (dir != 0 && f.step) {
        t = f.step(s.code, dir);
        t.resize(static_cast<size_t>(len), ' ');
        s.edited = true;
      }
      return;
    }
    case FieldKind::YesNo:
      if (key == 'Y' || key == 'y') t = "Y";
      else if (key == 'N' || key == 'n') t = "N";
      else if (key == ' ') t = t == "Y" ? "N" : "Y";
      else return;
      s.edited = true;
      return;
    default: break;
  }

  const std::string before = t;
  struct MarkEdited {
    Slot& slot;
    const std::string& before;
    // The destructor runs on every way out of the switch below, so a pure cursor move never marks
    // the field edited.
    ~MarkEdited() {
      if (slot.text != before) slot.edited = true;
    }
  } mark{s, before};
  // Date and char texts keep each character at its position, so Del blanks a character instead of
  // shifting the rest left.
  const bool fixed = f.kind == FieldKind::Date || f.kind == FieldKind::Char;
  const bool firstKey = fresh_;
  // Any key clears fresh_, so a movement key pressed first keeps the old text for editing.
  fresh_ = false;
  switch (key) {
    case Key::Left: backward(); break;
    case Key::Right: forward(); break;
    case Key::Home: cursor_ = 0; while (cursor_ < len - 1 && literal(cursor_)) ++cursor_; break;
    case Key::End: cursor_ = std::min(static_cast<int>(TrimEnd(t).size()), len - 1); break;
    case Key::Ins: insert_ = !insert_; break;
    case Key::Backspace:
      if (cursor_ == 0) break;
      // Backspace moves back over literal positions and then deletes as Del does. For a non-fixed
      // "abc " with the cursor at 2, this gives "ac  " with the cursor at 1.
      backward();
      [[fallthrough]];
    case Key::Del:
      if (fixed) t[static_cast<size_t>(cursor_)] = ' ';
      else t.erase(static_cast<size_t>(cursor_), 1), t.push_back(' ');
      break;
    case Key::Ctrl('y'):
      for (int i = 0; i < len; ++i)
        if (!literal(i)) t[static_cast<size_t>(i)] = ' ';
      cursor_ = 0;
      while (cursor_ < len - 1 && literal(cursor_)) ++cursor_;
      break;
    default: {
      if (key > 255 || key < 32) break;
      const char c = static_cast<char>(key);
      auto pictureAt = [&](int pos) {
        // Positions beyond the picture take any character; numbers and dates take digits only. A
        // minus is let through for a number whose range allows negatives.
        char p = pos < static_cast<int>(f.picture.size()) ? f.picture[static_cast<size_t>(pos)] : 'X';
        if (f.kind == FieldKind::Number || f.kind == FieldKind::Date) p = '9';
        if (f.kind == FieldKind::Number && c == '-' && f.ranged && f.min < 0) p = 'X';
        return p;
      };
      // A first character that the first free position accepts blanks every non-literal position
      // before it is placed there. A rejected first character leaves the old text intact.
      if (firstKey && f.kind != FieldKind::Char) {
        int start = 0;
        while (start < len - 1 && literal(start)) ++start;
        if (!PictureAccepts(pictureAt(start), c)) break;
        for (int i = 0; i < len; ++i)
          if (!literal(i)) t[static_cast<size_t>(i)] = ' ';
        cursor_ = start;
      }
      const char pic = pictureAt(cursor_);
      if (!PictureAccepts(pic, c)) break;
      const char put = PictureApply(pic, c);
      if (insert_ && !fixed) {
        // Insert only drops a trailing blank, so typed text is never pushed off the end; a full
        // field refuses the key.
        if (t.back() != ' ') break;  // no room left
        t.pop_back();
        t.insert(static_cast<size_t>(cursor_), 1, put);
      } else {
        t[static_cast<size_t>(cursor_)] = put;
      }
      forward();
    }
  }
  const int width = f.ShownWidth() > 0 ? f.ShownWidth() : len;
  // The visible window follows the cursor: width 10 with the cursor at 12 and scroll 0 gives a
  // scroll of 3.
  if (cursor_ < scroll_) scroll_ = cursor_;
  if (cursor_ >= scroll_ + width) scroll_ = cursor_ - width + 1;
}

int EntryForm::Run() {
  // A current field set earlier, for example where the last Run stopped, is kept when it can still
  // be entered.
  if (current_ < 0 || !Enterable(current_)) current_ = NextEnterable(current_ < 0 ? -1 : current_, 1);
  if (current_ < 0) return Command::Error;
  Enter(current_);
  Draw();
  for (;;) {
    const KeyCode key = ReadKey();
    if (const auto bound = bindings_.find(key); bound != bindings_.end() || key == Key::CtrlEnter) {
      const int command = bound != bindings_.end() ? bound->second : Command::Done;
      const Slot& s = fields_[current_];
      // An ending command checks only the kind, not the field's validator. On failure, continue
      // skips the redraw; the default error display redraws the form itself.
      const std::string message = s.edited ? KindCheck(s.spec, s.text) : std::string();
      if (!message.empty()) {
        ShowError(message);
        continue;
      }
      Store(current_);
      // current_ is kept, so the next Run resumes in this field.
      entered_ = false;
      Draw();
      return command;
    }
    switch (key) {
      case Key::Esc:
        Store(current_);  // a text that does not parse keeps the old value
        entered_ = false;
        Draw();
        return Command::Quit;
      case Key::F1:
        if (onHelp_) onHelp_(HelpAsker::Field, fields_[current_].spec.help);
        break;
      case Key::Tab:
      case Key::Enter:
      case Key::Down: MoveBy(1); break;
      case Key::ShiftTab:
      case Key::Up: MoveBy(-1); break;
      // NextEnterable(-1, 1) gives the first enterable field and NextEnterable(0, -1) starts its
      // wrap at the last field; MoveTo ignores -1.
      case Key::CtrlPgUp: MoveTo(NextEnterable(-1, 1)); break;
      case Key::CtrlPgDn: MoveTo(NextEnterable(0, -1)); break;
      case Key::PgDn:
      case Key::PgUp: {
        // The next window's worth of rows that holds a field to enter.
        const int rows = window_.Rows();
        const int lastTop = std::max(1, rows_ - rows + 1);
        auto firstIn = [&](int t) {
          for (int i = 0; i < FieldCount(); ++i)
            if (Enterable(i) && fields_[i].spec.row >= t && fields_[i].spec.row < t + rows) return i;
          return -1;
        };
        int target = top_, pick = -1;
        // The top steps by a window height until a window holds an enterable field or the clamp
        // stops it. A 40-row form in a 15-row window has a last top of 26: PgDn from 1 tries 16,
        // then 26, then stops.
        while (pick < 0) {
          const int next = std::clamp(key == Key::PgDn ? target + rows : target - rows, 1, lastTop);
          if (next == target) break;
          target = next;
          pick = firstIn(target);
        }
        if (pick < 0 || !Leave()) break;
        Enter(pick);
        // top_ is set after Enter so the chosen page stays as it is instead of ScrollTo's smallest
        // scroll.
        top_ = target;
        break;
      }
      case Key::MouseClick: HandleClick(LastClick()); break;
      default: HandleEditKey(key); break;
    }
    Draw();
  }
}

void EntryForm::HandleClick(ScreenPoint at) {
  const Rect& in = window_.Interior();
  if (!in.Contains(at.row, at.col)) return;
  // The interior's top row is form row top_, and its left column is form column 1.
  const int row = at.row - in.top + top_;  // form coordinates
  const int col = at.col - in.left + 1;
  for (int i = 0; i < FieldCount(); ++i) {
    if (!Enterable(i)) continue;
    const Field& f = fields_[i].spec;
    const int width = f.ShownWidth() > 0 ? f.ShownWidth() : Length(i);
    const bool onField = row == f.row && col >= f.col && col < f.col + width;
    const bool onPrompt = row == f.promptRow && col >= f.promptCol &&
                          col < f.promptCol + static_cast<int>(f.prompt.size());
    if (!onField && !onPrompt) continue;
    // MoveTo fails when the field being left does not pass its checks. The current_ == i test then
    // keeps the click from placing a cursor in a field that was not entered.
    if (i != current_) MoveTo(i);
    if (current_ == i && onField && f.kind != FieldKind::Choice && f.kind != FieldKind::YesNo) {
      // The clicked character is found by adding the scroll offset. It is capped at the last
      // position and moved back off literal positions.
      cursor_ = std::min(scroll_ + col - f.col, Length(i) - 1);
      while (cursor_ > 0 && IsLiteralPosition(f, cursor_)) --cursor_;
      fresh_ = false;  // a click into the text places the cursor for editing
    }
    return;
  }
}

void DefaultErrorDisplay(EntryForm& form, const std::string& message) {
  platform::ConsoleBell();
  Window& w = form.GetWindow();
  std::string text = message + " .. Press Any Key!";
  // The text is cut to the window's width and centred after the last row is blanked: 40 columns
  // and 30 characters give column 6.
  text = text.substr(0, static_cast<size_t>(w.Cols()));
  const int col = 1 + (w.Cols() - static_cast<int>(text.size())) / 2;
  w.Write(w.Rows(), 1, std::string(static_cast<size_t>(w.Cols()), ' '), w.Colors().interior);
  w.Write(w.Rows(), col, text, Attr::Alert);
  ReadKey();
  // The redraw removes the message after a key is pressed.
  form.Draw();
}

}  // namespace ui

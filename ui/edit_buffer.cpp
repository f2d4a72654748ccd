// The editing commands on the text and its cursor.
#include "ui/edit_buffer.h"

#include <algorithm>
#include <utility>

namespace ui {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// An empty line list gets one empty line, so Current() and LineCount() - 1 always point at a real
// line.
EditBuffer::EditBuffer(DosText text) : text_(std::move(text)) {
  if (text_.lines.empty()) text_.lines.emplace_back();
}

// The cursor may stand beyond the line's end; blanks fill the gap so col_ becomes a valid insert
// point, e.g. line "ab" with col_ 5 becomes "ab   ".
void EditBuffer::PadToCursor() {
  std::string& line = Current();
  if (line.size() < col_) line.append(col_ - line.size(), ' ');
}

// Counts leading spaces only, not tabs: "  x" gives 2. An all-blank line gives 0, as does
// autoIndent off.
size_t EditBuffer::IndentOf(const std::string& line) const {
  if (!autoIndent) return 0;
  size_t n = 0;
  while (n < line.size() && line[n] == ' ') ++n;
  return n == line.size() ? 0 : n;  // a blank line gives no indent
}

void EditBuffer::Type(char c) {
  PadToCursor();
  std::string& line = Current();
  // After padding, col_ at or past the end means there is nothing to overtype, so even overtype
  // mode appends there.
  if (insertMode || col_ >= line.size()) line.insert(col_, 1, c);
  else line[col_] = c;
  ++col_;
  modified_ = true;
  // The check runs after col_ has advanced, so WrapCurrentLine can carry the cursor to the new
  // line with the word being typed.
  if (wordWrap && line.size() > wrapColumn) WrapCurrentLine();
}

void EditBuffer::Tab() {
  // The next multiple of 8 strictly after the cursor: column 5 goes to 8, column 8 to 16. Overtype
  // mode only moves the cursor and leaves the text as it is.
  const size_t stop = (col_ / 8 + 1) * 8;
  if (!insertMode) {
    col_ = stop;
    return;
  }
  while (col_ < stop) Type(' ');
}

// The words beyond the wrap column go to a new line below, indented as this
// one; the cursor goes with them when it stood among them.
void EditBuffer::WrapCurrentLine() {
  std::string& line = Current();
  size_t blank = std::string::npos;
  // The line is longer than wrapColumn here, so it is not empty. Scanning down from the wrap
  // column finds the blank that ends the last word starting at or before it; i > 0 never picks
  // leading blanks. Example: "hello world again" with wrapColumn 10 gives blank 5, rest "world
  // again", and the line becomes "hello".
  for (size_t i = std::min(wrapColumn, line.size() - 1); i > 0; --i) {
    if (IsBlank(line[i]) && !IsBlank(line[i - 1])) {
      blank = i;
      break;
    }
  }
  if (blank == std::string::npos) return;  // one word longer than the line: left as it is
  size_t restStart = blank;
  while (restStart < line.size() && IsBlank(line[restStart])) ++restStart;
  const size_t indent = IndentOf(line);
  std::string rest = std::string(indent, ' ') + line.substr(restStart);
  line.erase(blank);
  text_.lines.insert(text_.lines.begin() + static_cast<std::ptrdiff_t>(line_) + 1, std::move(rest));
  // A cursor in the moved words keeps its place in them: col_ 17 with restStart 6 and indent 0
  // becomes column 11 on the new line. A cursor in the dropped blanks goes to the shortened line's
  // end.
  if (col_ >= restStart) {
    col_ = col_ - restStart + indent;
    ++line_;
  } else if (col_ > blank) {
    col_ = blank;
  }
}

void EditBuffer::Enter() {
  // In overtype mode Enter only moves to the next line's start, adding an empty line when on the
  // last line.
  if (!insertMode) {
    if (line_ + 1 == LineCount()) {
      text_.lines.emplace_back();
      modified_ = true;
    }
    ++line_;
    col_ = 0;
    return;
  }
  std::string& line = Current();
  const size_t cut = std::min(col_, line.size());
  // The indent is capped at the cut, so splitting inside the leading blanks of "    x" at column 2
  // gives an indent of 2, not 4.
  size_t indent = std::min(IndentOf(line), cut);
  std::string rest = line.substr(cut);
  line.erase(cut);
  // The moved text's own leading spaces are replaced by the indent, so the new line does not gain
  // both.
  if (autoIndent) {
    size_t lead = 0;
    while (lead < rest.size() && rest[lead] == ' ') ++lead;
    rest.erase(0, lead);
    rest.insert(0, indent, ' ');
  } else {
    indent = 0;
  }
  text_.lines.insert(text_.lines.begin() + static_cast<std::ptrdiff_t>(line_) + 1, std::move(rest));
  ++line_;
  col_ = indent;
  modified_ = true;
}

void EditBuffer::Backspace() {
  // Beyond the line's end Backspace only moves left; nothing is erased.
  if (col_ > Current().size()) {
    --col_;
    return;
  }
  if (col_ > 0) {
    Current().erase(--col_, 1);
    modified_ = true;
    return;
  }
  if (line_ == 0) return;
  // The cursor lands where the line above ended, which is where the joined text begins.
  std::string tail = std::move(Current());
  text_.lines.erase(text_.lines.begin() + static_cast<std::ptrdiff_t>(line_));
  --line_;
  col_ = Current().size();
  Current() += tail;
  modified_ = true;
}

void EditBuffer::Delete() {
  if (col_ < Current().size()) {
    Current().erase(col_, 1);
    modified_ = true;
    return;
  }
  if (line_ + 1 == LineCount()) return;
  // Padding first makes the joined text start at the cursor's column: "ab" with col_ 4 becomes "ab
  // " followed by the next line.
  PadToCursor();
  std::string next = std::move(text_.lines[line_ + 1]);
  text_.lines.erase(text_.lines.begin() + static_cast<std::ptrdiff_t>(line_) + 1);
  Current() += next;
  modified_ = true;
}

void EditBuffer::DeleteLine() {
  // The only line is emptied rather than removed, so lines is never empty. It counts as a change
  // only when it had text.
  if (LineCount() == 1) {
    if (!Current().empty()) modified_ = true;
    Current().clear();
  } else {
    text_.lines.erase(text_.lines.begin() + static_cast<std::ptrdiff_t>(line_));
    line_ = std::min(line_, LineCount() - 1);
    modified_ = true;
  }
  col_ = 0;
}

void EditBuffer::AppendLines(const DosText& added) {
  // An added text of one empty, unended line adds nothing and leaves the modified mark alone.
  if (added.lines.size() == 1 && added.lines[0].empty() && !added.lastLineEnded) return;
  // An empty buffer's lone line is dropped, so the added lines replace it instead of following a
  // blank line.
  if (text_.lines.size() == 1 && text_.lines[0].empty()) text_.lines.clear();
  text_.lines.insert(text_.lines.end(), added.lines.begin(), added.lines.end());
  text_.lastLineEnded = added.lastLineEnded;
  line_ = std::min(line_, LineCount() - 1);
  modified_ = true;
}

void EditBuffer::Left() {
  if (col_ > 0) --col_;
}

void EditBuffer::Right() {
  // The cursor may go as far as MaxColumn, or to the end of a longer line.
  if (col_ < std::max(MaxColumn, Current().size())) ++col_;
}

// Subtracting at most line_ stops at the first line without unsigned underflow; the column is kept
// even beyond the new line's end.
void EditBuffer::Up(size_t lines) { line_ -= std::min(lines, line_); }

void EditBuffer::Down(size_t lines) { line_ = std::min(line_ + lines, LineCount() - 1); }

// Words are runs of characters other than blanks.
void EditBuffer::WordLeft() {
  // A column beyond the end counts as the end. At a line's start the cursor goes to the end of the
  // line above. Otherwise it skips blanks and then a word, landing on that word's first character.
  size_t c = std::min(col_, Current().size());
  if (c == 0) {
    if (line_ == 0) return;
    --line_;
    col_ = Current().size();
    return;
  }
  const std::string& line = Current();
  while (c > 0 && IsBlank(line[c - 1])) --c;
  while (c > 0 && !IsBlank(line[c - 1])) --c;
  col_ = c;
}

void EditBuffer::WordRight() {
  const std::string& line = Current();
  size_t c = col_;
  // At or beyond the end the cursor goes to the first non-blank of the next line. Otherwise it
  // skips the rest of this word and the blanks after it, reaching the next word or the line's end.
  if (c >= line.size()) {
    if (line_ + 1 == LineCount()) return;
    ++line_;
    const std::string& next = Current();
    c = 0;
    while (c < next.size() && IsBlank(next[c])) ++c;
    col_ = c;
    return;
  }
  while (c < line.size() && !IsBlank(line[c])) ++c;
  while (c < line.size() && IsBlank(line[c])) ++c;
  col_ = c;
}

void EditBuffer::TopOfText() { line_ = col_ = 0; }

void EditBuffer::EndOfText() {
  line_ = LineCount() - 1;
  col_ = Current().size();
}

void EditBuffer::MoveTo(size_t line, size_t col) {
  line_ = std::min(line, LineCount() - 1);
  col_ = std::min(col, std::max(MaxColumn, Current().size()));
}

size_t EditBuffer::Offset() const {
  const size_t end = text_.lfOnly ? 1 : 2;
  size_t n = 0;
  for (size_t i = 0; i < line_; ++i) n += text_.lines[i].size() + end;
  return n + std::min(col_, text_.lines[line_].size());
}

int EditBuffer::Percent() const {
  const size_t length = DosTextLength(text_);
  if (length == 0) return 100;
  // Integer division rounds down and the result is capped at 100: offset 5 of length 9 gives 55.
  return static_cast<int>(std::min<size_t>(100, Offset() * 100 / length));
}

}  // namespace ui

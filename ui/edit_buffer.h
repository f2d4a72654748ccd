#pragma once
// The text being edited and the cursor in it: the editing commands a
// sysop expects of a DOS editor, apart from the screen that shows them.
// The cursor may stand beyond a line's end; typing there fills the gap with
// blanks. Lines and columns are 0-based here.
#include <cstddef>
#include <string>

#include "ui/dos_text.h"

namespace ui {

class EditBuffer {
 public:
  explicit EditBuffer(DosText text = {});

  const DosText& Text() const { return text_; }
  const std::string& LineText(size_t line) const { return text_.lines[line]; }
  size_t LineCount() const { return text_.lines.size(); }
  size_t Line() const { return line_; }
  size_t Column() const { return col_; }
  bool Modified() const { return modified_; }
  void MarkSaved() { modified_ = false; }

  // Modes, as the status line shows them.
  bool insertMode = true;
  bool autoIndent = true;
  bool wordWrap = false;
  size_t wrapColumn = 79;  // a line longer than this is wrapped when wordWrap is on

  // Editing.
  void Type(char c);   // insert or overtype, then wrap when on
  void Tab();          // blanks to the next multiple of 8
  void Enter();        // splits the line (insert mode) or goes to the next one
  void Backspace();    // at a line's start, joins it to the line above
  void Delete();       // at or beyond a line's end, joins the next line to it
  void DeleteLine();
  // Lines written to the file by someone else, added after the last line.
  void AppendLines(const DosText& added);

  // Cursor movement.
  void Left();
  void Right();
  void Up(size_t lines = 1);
  void Down(size_t lines = 1);
  void Home() { col_ = 0; }
  void End() { col_ = LineText(line_).size(); }
  void WordLeft();
  void WordRight();
  void TopOfText();
  void EndOfText();
  void MoveTo(size_t line, size_t col);

  // The cursor's byte position in the file the text makes, and that as a
  // whole-number percentage of the file's length (100 for an empty text).
  size_t Offset() const;
  int Percent() const;

  static constexpr size_t MaxColumn = 1023;  // how far beyond a line's end the cursor goes

 private:
  std::string& Current() { return text_.lines[line_]; }
  void PadToCursor();
  void WrapCurrentLine();
  size_t IndentOf(const std::string& line) const;

  DosText text_;
  size_t line_ = 0;
  size_t col_ = 0;
  bool modified_ = false;
};

}  // namespace ui

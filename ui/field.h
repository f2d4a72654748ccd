#pragma once
// One field of an entry form, as data: where its prompt and input area
// stand, its kind and picture, its help number, and how its value is read
// and written. Forms are tables of these.
//
// Pictures: "!" accepts any character and turns letters to upper case, "X"
// and "x" accept any character, "9" accepts a digit; a date field's picture
// is "mm/dd/yy"; a choice field's picture only sets the width of its text.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/pstring.h"

namespace ui {

enum class FieldKind {
  Choice,   // a code shown by its text, changed only by stepping (Space, "+", "-")
  YesNo,    // Y or N, a boolean
  String,   // text as wide as its picture (or its width)
  Number,   // a whole number, digits only, optionally within a range
  Date,     // "mm/dd/yy", a day number (config/day_number.h); 19yy
  Char,     // one character, optionally within a range
  Display,  // shown, never entered
};

// Access to a text value (String, Display).
struct TextAccess {
  std::function<std::string()> get;
  std::function<void(const std::string&)> set;
};

// Access to a numeric value: YesNo (0/1), Number, Date (day number), Char
// (its byte) and Choice (its code).
struct NumberAccess {
  std::function<int64_t()> get;
  std::function<void(int64_t)> set;
};

// Steps a choice's code by direction (+1, -1; 0 leaves it) and returns the
// text shown for the code it leaves behind.
using ChoiceStepper = std::function<std::string(int64_t& code, int direction)>;

// Checks the text of a field the cursor is leaving (blanks at the end
// removed): an empty answer accepts it, otherwise it is the message shown
// while the cursor stays in the field.
using Validator = std::function<std::string(const std::string& text)>;

struct Field {
  std::string prompt;
  int promptRow = 0, promptCol = 0;  // form position, 1-based
  int row = 0, col = 0;              // form position of the input area
  FieldKind kind = FieldKind::String;
  std::string picture;
  int width = 0;          // columns shown; 0: as wide as the picture
  bool brackets = false;  // "[" and "]" just outside the input area
  bool ranged = false;    // Number and Char: min..max applies
  int64_t min = 0, max = 0;
  int help = 0;
  TextAccess text;
  NumberAccess number;
  ChoiceStepper step;
  Validator validate;
  int tag = 0;  // free for the screen's own use

  int ShownWidth() const { return width > 0 ? width : static_cast<int>(picture.size()); }
};

// Accessors for plain variables.
inline TextAccess BindText(std::string& s) {
  return {[&s] { return s; }, [&s](const std::string& v) { s = v; }};
}
template <size_t N>
TextAccess BindText(platform::PString<N>& s) {
  return {[&s] { return s.Text(); }, [&s](const std::string& v) { s.Assign(v); }};
}
template <typename T>
  requires std::is_integral_v<T>
NumberAccess BindNumber(T& v) {
  return {[&v] {
            if constexpr (std::is_same_v<T, char>) return static_cast<int64_t>(static_cast<unsigned char>(v));
            else return static_cast<int64_t>(v);
          },
          [&v](int64_t n) { v = static_cast<T>(n); }};
}
inline NumberAccess BindNumber(bool& v) {
  return {[&v] { return int64_t{v ? 1 : 0}; }, [&v](int64_t n) { v = n != 0; }};
}

}  // namespace ui

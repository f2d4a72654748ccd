/*
 * Converts between a Field's stored value and the fixed-width text its input area shows and edits.
 * ValueText reads through the field's getters and formats the value by kind. KindCheck validates
 * an edited text by kind, and StoreText parses it back and writes it through the setters. Number
 * and date texts go through the same ParseNumber and ParseDate in both the check and the store, so
 * a text that passes KindCheck is one StoreText can convert. PictureAccepts and PictureApply
 * decide, character by character, what typing may enter.
 */
#include "ui/field_text.h"

#include <cctype>
#include <cstdio>

#include "config/day_number.h"
#include "ui/fitted_text.h"

namespace ui {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A negative length becomes 0, so the result is empty rather than the size of a huge unsigned
// cast.
std::string Fit(std::string_view text, int length) { return Fitted(text, static_cast<size_t>(std::max(length, 0))); }

// Blanks at the end are dropped, then blanks at the start, so "  -42  " gives -42; a minus with no
// digits, or any non-digit, gives std::nullopt.
std::optional<int64_t> ParseNumber(const std::string& text) {
  const std::string t = TrimEnd(text);
  size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  if (i == t.size()) return 0;  // a blank number is 0
  bool negative = false;
  if (t[i] == '-') {
    negative = true;
    ++i;
  }
  if (i == t.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < t.size(); ++i) {
    // Digits are refused once the value so far exceeds 10^11, so at most about twelve digits are
    // read and int64_t cannot overflow; a longer run of digits counts as no number.
    if (!IsDigit(t[i]) || value > 100000000000LL) return std::nullopt;
    value = value * 10 + (t[i] - '0');
  }
  return negative ? -value : value;
}

// Char bounds are shown as characters, so min 65 and max 90 read "from A to Z".
std::string RangeMessage(const Field& f) {
  if (f.kind == FieldKind::Char)
    return std::string("Enter a character from ") + static_cast<char>(f.min) + " to " + static_cast<char>(f.max);
  return "Enter a number from " + std::to_string(f.min) + " to " + std::to_string(f.max);
}
}  // namespace

bool PictureAccepts(char picture, char c) {
  // Control characters below 32 are refused whatever the picture, and an unknown picture character
  // refuses everything.
  if (static_cast<unsigned char>(c) < 32) return false;
  switch (picture) {
    case '9': return IsDigit(c);
    case '!':
    case 'X':
    case 'x': return true;
    default: return false;
  }
}

char PictureApply(char picture, char c) {
  if (picture == '!' && c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  return c;
}

std::string TrimEnd(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string DateText(int64_t dayNumber) {
  // A negative day number, or one past LastDayNumber, shows the blank date mask at the same eight
  // columns.
  if (dayNumber < 0 || dayNumber > config::LastDayNumber) return "  /  /  ";
  const config::CalendarDate d = config::DateFromDayNumber(static_cast<uint16_t>(dayNumber));
  char buf[40];  // room for any int, so no compiler doubts the cut
  // The year is shown modulo 100, so 1999 shows "99", which ParseDate reads back as 1900 + 99.
  std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", d.Month, d.Day, d.Year % 100);
  return buf;
}

std::optional<int64_t> ParseDate(const std::string& text) {
  // A text of only blanks and slashes, "  /  /  " or empty, is no date and succeeds as NoDate
  // instead of failing.
  if (text.find_first_not_of(" /") == std::string::npos) return config::NoDate;
  // Otherwise the pairs at offsets 0, 3 and 6 must be digits: "12/31/99" gives month 12, day 31
  // and year 1999, and a day that DayNumber answers with NoDate is refused.
  if (text.size() != 8 || text[2] != '/' || text[5] != '/') return std::nullopt;
  int parts[3];
  for (int p = 0; p < 3; ++p) {
    const char a = text[static_cast<size_t>(p * 3)], b = text[static_cast<size_t>(p * 3 + 1)];
    if (!IsDigit(a) || !IsDigit(b)) return std::nullopt;
    parts[p] = (a - '0') * 10 + (b - '0');
  }
  const uint16_t day = config::DayNumber(1900 + parts[2], parts[0], parts[1]);
  if (day == config::NoDate) return std::nullopt;
  return day;
}

bool IsLiteralPosition(const Field& field, int i) {
  if (field.kind != FieldKind::Date) return false;
  return i == 2 || i == 5;
}

std::string ValueText(const Field& f, int length) {
  switch (f.kind) {
    case FieldKind::String:
    case FieldKind::Display:
      // A String or Display without a text accessor falls back to the numeric getter as decimal
      // digits, or blanks without one.
      if (f.text.get) return Fit(f.text.get(), length);
      return Fit(f.number.get ? std::to_string(f.number.get()) : std::string(), length);
    case FieldKind::YesNo: return Fit(f.number.get && f.number.get() != 0 ? "Y" : "N", length);
    case FieldKind::Number: return Fit(f.number.get ? std::to_string(f.number.get()) : "0", length);
    case FieldKind::Date: return Fit(DateText(f.number.get ? f.number.get() : config::NoDate), length);
    case FieldKind::Char:
      return Fit(std::string(1, f.number.get ? static_cast<char>(f.number.get()) : ' '), length);
    case FieldKind::Choice: {
      // Stepping by 0 only asks for the text of the current code; the code is a local copy, so the
      // field's value is not changed.
      int64_t code = f.number.get ? f.number.get() : 0;
      return Fit(f.step ? f.step(code, 0) : std::to_string(code), length);
    }
  }
  return Fit({}, length);
}

// Only Number, Date and Char are checked; every other kind passes.
std::string KindCheck(const Field& f, const std::string& text) {
  switch (f.kind) {
    case FieldKind::Number: {
      const auto n = ParseNumber(text);
      if (!n) return "Enter a number";
      if (f.ranged && (*n < f.min || *n > f.max)) return RangeMessage(f);
      return {};
    }
    case FieldKind::Date:
      if (!ParseDate(text)) return "Invalid date";
      return {};
    case FieldKind::Char: {
      // An empty text counts as a blank, byte 32, for the range check.
      const int64_t c = static_cast<unsigned char>(text.empty() ? ' ' : text[0]);
      if (f.ranged && (c < f.min || c > f.max)) return RangeMessage(f);
      return {};
    }
    default: return {};
  }
}

// A kind whose setter is missing is left alone, and a Number or Date text that fails to parse
// stores nothing.
void StoreText(const Field& f, const std::string& text) {
  switch (f.kind) {
    case FieldKind::String:
      if (f.text.set) f.text.set(TrimEnd(text));
      break;
    case FieldKind::YesNo:
      // Only a leading Y or y stores 1; any other text, empty included, stores 0.
      if (f.number.set) f.number.set(!text.empty() && (text[0] == 'Y' || text[0] == 'y') ? 1 : 0);
      break;
    case FieldKind::Number:
      if (f.number.set)
        if (const auto n = ParseNumber(text)) f.number.set(*n);
      break;
    case FieldKind::Date:
      if (f.number.set)
        if (const auto d = ParseDate(text)) f.number.set(*d);
      break;
    case FieldKind::Char:
      if (f.number.set) f.number.set(static_cast<unsigned char>(text.empty() ? ' ' : text[0]));
      break;
    case FieldKind::Choice:
    case FieldKind::Display: break;  // a choice stores its code, a display nothing
  }
}

}  // namespace ui

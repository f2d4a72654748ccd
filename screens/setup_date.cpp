#include "screens/setup_date.h"

#include <cstdio>

#include "config/day_number.h"

namespace screens {

namespace {

constexpr int CenturyPivot = 79;  // 79..99 -> 1979..1999, 00..78 -> 2000..2078

bool TwoDigits(std::string_view text, size_t at, int& value) {
  int v = 0;
  int digits = 0;
  for (size_t i = at; i < at + 2; ++i) {
    char c = text[i];
    if (c == ' ') continue;
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    ++digits;
  }
  value = v;
  return digits > 0;
}

}  // namespace

std::string DateFieldText(uint16_t day) {
  if (!config::IsValidDayNumber(day)) return "  /  /  ";
  const config::CalendarDate d = config::DateFromDayNumber(day);
  char text[16];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", d.Month, d.Day, d.Year % 100);
  return text;
}

bool DayFromDateField(std::string_view text, uint16_t& day) {
  if (text.find_first_not_of(" /") == std::string_view::npos) {
    day = config::NoDate;
    return true;
  }
  if (text.size() != 8 || text[2] != '/' || text[5] != '/') return false;
  int month = 0, dayOfMonth = 0, year = 0;
  if (!TwoDigits(text, 0, month) || !TwoDigits(text, 3, dayOfMonth) || !TwoDigits(text, 6, year)) return false;
  year += year >= CenturyPivot ? 1900 : 2000;
  const uint16_t n = config::DayNumber(year, month, dayOfMonth);
  if (n == config::NoDate) return false;
  day = n;
  return true;
}

}  // namespace screens

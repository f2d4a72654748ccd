#pragma once
// Day numbers: dates counted in days from 1 January 1900 (day 0), Gregorian
// (1900 is not a leap year). Valid dates run to 31 December 2078; 65535
// stands for no date.
#include <cstdint>

namespace config {

constexpr uint16_t NoDate = 65535;
constexpr uint16_t LastDayNumber = 65378;  // 31 December 2078
constexpr int FirstYear = 1900;
constexpr int LastYear = 2078;

struct CalendarDate {
  int Year = 0;
  int Month = 0;  // 1..12
  int Day = 0;    // 1..31
  constexpr bool operator==(const CalendarDate&) const = default;
};

constexpr bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

constexpr int DaysInMonth(int year, int month) {
  constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

namespace detail {
// Days from 1 March of year 0 (proleptic Gregorian) to the given date.
constexpr int64_t DaysFromEra(int year, int month, int day) {
  int64_t y = month <= 2 ? year - 1 : year;
  int64_t era = y / 400;  // years are positive here
  int64_t yoe = y - era * 400;
  int64_t mp = (month + 9) % 12;  // March = 0
  int64_t doy = (153 * mp + 2) / 5 + day - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}
constexpr int64_t Day0 = DaysFromEra(FirstYear, 1, 1);
}  // namespace detail

// The day number of a date; NoDate when the date does not exist or lies
// outside 1900..2078.
constexpr uint16_t DayNumber(int year, int month, int day) {
  if (year < FirstYear || year > LastYear || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return NoDate;
  return static_cast<uint16_t>(detail::DaysFromEra(year, month, day) - detail::Day0);
}
constexpr uint16_t DayNumber(const CalendarDate& d) { return DayNumber(d.Year, d.Month, d.Day); }

constexpr bool IsValidDayNumber(uint16_t day) { return day <= LastDayNumber; }

// The date of a day number (any value, counting on past 2078).
constexpr CalendarDate DateFromDayNumber(uint16_t dayNumber) {
  int64_t z = detail::Day0 + dayNumber;
  int64_t era = z / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
  return {year, month, day};
}

static_assert(DayNumber(1900, 3, 1) == 59);
static_assert(DayNumber(1993, 1, 1) == 33968);
static_assert(DayNumber(2078, 12, 31) == LastDayNumber);

}  // namespace config

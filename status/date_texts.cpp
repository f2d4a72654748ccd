/*
 * Formats the current date and time for log lines and measures a file stamp against the current
 * local time and the configured oldest date. Ages come from mapping both dates to seconds on one
 * civil-day scale.
 */
#include "status/date_texts.h"

#include <cstdio>

#include "config/config_record.h"
#include "config/day_number.h"
#include "platform/clock.h"
#include "platform/dos_fs.h"
#include "platform/pstring.h"

namespace status {

namespace {

// Days since 1 January 1970 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Moving January and February to the end of the previous year puts the leap day last, so the
  // day-of-year formula needs no leap test; 1970-01-01 gives era 4, yoe 369 and doy 306, and so 0.
  y -= m <= 2 ? 1 : 0;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Local date and time as seconds on one scale; both sides of an age are local.
int64_t LocalSeconds(int year, int month, int day, int hour, int minute, int second) {
  return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

std::string TwoDigits(int value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", value);
  return buf;
}

}  // namespace

std::string DateTimeText() {
  const platform::LocalTime now = platform::Now();
  int hour12 = now.hour % 12;
  // Hours 0 and 12 both show as 12; hour 13 shows as 1 pm.
  if (hour12 == 0) hour12 = 12;
  const std::string text = TwoDigits(now.month) + "/" + TwoDigits(now.day) + "/" + TwoDigits(now.year % 100) +
                           " " + TwoDigits(hour12) + ":" + TwoDigits(now.minute) + " " +
                           (now.hour < 12 ? "am" : "pm");
  return platform::Cut(text, 18);
}

uint16_t FileAgeDays(uint32_t stamp) {
  const platform::StampParts s = platform::UnpackStamp(stamp);
  const platform::LocalTime now = platform::Now();
  const int64_t then = LocalSeconds(s.year, s.month, s.day, s.hour, s.minute, s.second);
  const int64_t current = LocalSeconds(now.year, now.month, now.day, now.hour, now.minute, now.second);
  // Taking the absolute difference means a stamp in the future also gets an age; integer division
  // drops the partial day.
  const int64_t days = (then > current ? then - current : current - then) / 86400;
  // Ages beyond what uint16_t holds are clamped to 65535.
  return static_cast<uint16_t>(days > 65535 ? 65535 : days);
}

bool FileDateBefore(uint32_t stamp) {
  const platform::StampParts s = platform::UnpackStamp(stamp);
  return config::DayNumber(s.year, s.month, s.day) < config::Config.OldestDate;
}

std::string FileAgeText(uint32_t stamp) {
  return "File Age: " + std::to_string(FileAgeDays(stamp)) + " day(s)";
}

}  // namespace status

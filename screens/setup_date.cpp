/*
 * Moves a date read as 19yy before 1979 to the same day and month of 20yy, so 1903 becomes 2003.
 */
#include "screens/setup_date.h"

#include "config/day_number.h"

namespace screens {

namespace {
constexpr int FirstYearOfSetup = 1979;
}

int64_t InSetupCentury(int64_t day19yy) {
  // Day numbers outside 0..LastDayNumber pass through unchanged.
  if (day19yy < 0 || day19yy > config::LastDayNumber) return day19yy;
  const config::CalendarDate d = config::DateFromDayNumber(static_cast<uint16_t>(day19yy));
  if (d.Year >= FirstYearOfSetup) return day19yy;
  return config::DayNumber(d.Year + 100, d.Month, d.Day);
}

}  // namespace screens

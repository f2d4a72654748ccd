/*
 * Checks the date texts of the status code against a pinned clock: the twelve-hour date-time text,
 * file ages in whole days from packed stamps on either side of now, and the oldest-date check that
 * compares dates alone.
 */
#include "status/date_texts.h"

#include "config/day_number.h"
#include "status_fixture.h"

namespace {

using status_test::LocalUnix;
using DateTexts = status_test::StatusTest;

// Midnight shows as 12 am and noon as 12 pm, hours 13 to 23 lose twelve, and every hour keeps two
// digits, so 1:00 reads 01:00 am.
TEST_F(DateTexts, DateTimeTextUsesTheTwelveHourClock) {
  struct Case {
    int hour, minute;
    const char* text;
  };
  const Case cases[] = {
      {19, 45, "12/09/92 07:45 pm"}, {0, 5, "12/09/92 12:05 am"},  {12, 0, "12/09/92 12:00 pm"},
      {11, 59, "12/09/92 11:59 am"}, {23, 59, "12/09/92 11:59 pm"}, {1, 0, "12/09/92 01:00 am"},
  };
  for (const auto& c : cases) {
    platform::SetTestNow(LocalUnix(1992, 12, 9, c.hour, c.minute, 0));
    EXPECT_EQ(status::DateTimeText(), c.text);
  }
  platform::SetTestNow(LocalUnix(2003, 7, 4, 9, 3, 0));
  EXPECT_EQ(status::DateTimeText(), "07/04/03 09:03 am");
}

// Now is 9 December 1992, 19:45. A day counts only once a full 24 hours lie between stamp and now,
// so 23 hours gives 0 and 25 hours gives 1, whether the stamp is past or future.
TEST_F(DateTexts, FileAgeCountsOnlyCompletedDaysEitherWay) {
  platform::SetTestNow(LocalUnix(1992, 12, 9, 19, 45, 0));
  struct Case {
    uint32_t stamp;
    uint16_t days;
  };
  const Case cases[] = {
      {platform::PackStamp(1992, 12, 8, 20, 45, 0), 0},   // 23 hours old
      {platform::PackStamp(1992, 12, 8, 19, 45, 0), 1},   // exactly a day
      {platform::PackStamp(1992, 12, 8, 18, 45, 0), 1},   // 25 hours old
      {platform::PackStamp(1992, 12, 10, 20, 45, 0), 1},  // 25 hours in the future
      {platform::PackStamp(1992, 12, 10, 18, 45, 0), 0},  // 23 hours in the future
      {platform::PackStamp(1992, 11, 30, 19, 46, 0), 8},  // across a month end
      {platform::PackStamp(1991, 12, 9, 19, 45, 0), 366}, // 1992 is a leap year
  };
  for (const auto& c : cases) EXPECT_EQ(status::FileAgeDays(c.stamp), c.days) << std::hex << c.stamp;

  // Across a year end: 30 December 01:00 to 1 January 01:00 is 48 hours, two whole days, and
  // FileAgeText wraps the same count.
  platform::SetTestNow(LocalUnix(1993, 1, 1, 1, 0, 0));
  EXPECT_EQ(status::FileAgeDays(platform::PackStamp(1992, 12, 30, 1, 0, 0)), 2);
  EXPECT_EQ(status::FileAgeText(platform::PackStamp(1992, 12, 30, 1, 0, 0)), "File Age: 2 day(s)");
}

// With OldestDate on 9 December, any time on the 8th is before it and any time on the 9th or later
// is not.
TEST_F(DateTexts, FileDateBeforeIgnoresTheTimeOfDay) {
  config::Config.OldestDate = config::DayNumber(1992, 12, 9);
  EXPECT_TRUE(status::FileDateBefore(platform::PackStamp(1992, 12, 8, 23, 59, 58)));
  EXPECT_FALSE(status::FileDateBefore(platform::PackStamp(1992, 12, 9, 0, 0, 0)));
  EXPECT_FALSE(status::FileDateBefore(platform::PackStamp(1992, 12, 9, 23, 59, 58)));
  EXPECT_FALSE(status::FileDateBefore(platform::PackStamp(2001, 1, 1, 0, 0, 0)));

  config::Config.OldestDate = config::NoDate;  // no date set: every real date lies before it
  EXPECT_TRUE(status::FileDateBefore(platform::PackStamp(2026, 12, 12, 12, 0, 0)));
}

}  // namespace

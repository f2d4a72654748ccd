// Extension look-up, the method sets, the activity schedule, the choice texts
// and day numbers.
#include <gtest/gtest.h>

#include "config/choices.h"
#include "config/day_number.h"
#include "config/methods.h"

namespace {

using namespace config;

// Whole, case-sensitive string comparison, with 0 meaning no match. ".OV?" is found only as
// itself, since ".OVL" gives 0, so '?' is not a wildcard. "NONE" matches without a dot, but
// ".NONE" does not. A trailing space or a missing dot also gives 0.
TEST(FindMethod, MatchesWholeEntriesCaseSensitively) {
  struct Case {
    const char* ext;
    MethodIndex want;
  } cases[] = {
      {".ZIP", 13}, {".TD9", 32}, {".BIN", 1},  {".OV?", 4},  {".OVL", 0}, {".zip", 0},
      {"NONE", 12}, {".NONE", 0}, {"ZIP", 0},   {".ZIP ", 0}, {"", 0},     {".SDN", 21},
      {".GIF", 10}, {".JPG", 11}, {".TD0", 23}, {".Z", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FindMethod(c.ext), c.want) << '"' << c.ext << '"';
}

// Checks every index from 0 to 40 against fixed ranges. Archive methods are 13 to 22, path methods
// are 13 to 15 (a subset of the archive ones), and TeleDisk methods are 23 to 32.
TEST(MethodSets, ClassifyTheTable) {
  for (unsigned m = 0; m <= 40; ++m) {
    auto i = static_cast<MethodIndex>(m);
    EXPECT_EQ(ArchiveMethods.Contains(i), m >= 13 && m <= 22) << m;
    EXPECT_EQ(PathMethods.Contains(i), m >= 13 && m <= 15) << m;
    EXPECT_EQ(TeleDiskMethods.Contains(i), m >= 23 && m <= 32) << m;
  }
  // NONE turns recompression off and classifies nothing.
  EXPECT_FALSE(ArchiveMethods.Contains(MethodNone) || PathMethods.Contains(MethodNone) ||
               TeleDiskMethods.Contains(MethodNone));
}

// From the table, setting 0 is due in run modes 0 and 3, and setting 1 is due in modes 1 and 3 but
// only deferred in mode 0. Setting 2 is never due. Modes 2 and 255 make nothing due, and nothing
// other than setting 1 in mode 0 is deferred.
TEST(ActivityDue, FollowsTheRunMode) {
  struct Case {
    uint8_t setting;  // the stored byte: 3 is no code of the setup's
    uint8_t runMode;
    bool due, deferred;
  } cases[] = {
      {0, 0, true, false},  {1, 0, false, true},  {2, 0, false, false}, {3, 0, false, false},
      {0, 1, false, false}, {1, 1, true, false},  {2, 1, false, false}, {0, 3, true, false},
      {1, 3, true, false},  {2, 3, false, false}, {3, 3, false, false}, {0, 2, false, false},
      {1, 2, false, false}, {0, 255, false, false},
  };
  for (const Case& c : cases) {
    ActivityDecision d = ActivityDue(ActivityWhen{c.setting}, c.runMode);
    EXPECT_EQ(d.Due, c.due) << int(c.setting) << " in mode " << int(c.runMode);
    EXPECT_EQ(d.Deferred, c.deferred) << int(c.setting) << " in mode " << int(c.runMode);
  }
}

// The texts keep their padding, so comparisons are exact, blanks included. An out-of-range choice
// yields an empty string rather than failing.
TEST(ChoiceTexts, AreTheSetupScreensTexts) {
  EXPECT_EQ(ChoiceText(TimeStampOptionTexts, TimeStamp::Youngest), "Youngest");
  EXPECT_EQ(ChoiceText(TimeStampOptionTexts, TimeStamp::Keep), "  Keep  ");
  EXPECT_EQ(ChoiceText(RejectBasisTexts, Reject::ByAge), "Age ");
  EXPECT_EQ(ChoiceText(FailedDispositionTexts, Disposition::None), " None ");
  EXPECT_EQ(ChoiceText(FlowControlTexts, Flow::Hardware), "Hardware");
  EXPECT_EQ(ChoiceText(ActivityWhenTexts, ActivityWhen::EventBatch), " Event.Bat  ");
  EXPECT_EQ(ChoiceText(ActivityWhenTexts, ActivityWhen{3}), "");  // out of range: nothing shown
  EXPECT_EQ(DefaultMethodText(MethodNone), "NONE");
  EXPECT_EQ(DefaultMethodText(MethodZoo), ".ZOO");
  EXPECT_EQ(DefaultMethodText(MethodTd0), "");
}

// Day 0 is 1900-01-01. For 1993-01-01: 93 years times 365 is 33945, plus 23 leap days from 1904 to
// 1992, gives 33968. For 2000-02-29: 36500 plus 24 leap days is 36524 for 2000-01-01, then 31 + 28
// more gives 36583. 1900-02-29 is NoDate, and 1900-03-01 is 59.
TEST(DayNumber, KnownDaysAndRoundTrip) {
  struct Case {
    int y, m, d;
    uint16_t day;
  } cases[] = {
      {1900, 1, 1, 0},         {1900, 2, 28, 58},          {1900, 3, 1, 59},  {1993, 1, 1, 33968},
      {2078, 12, 31, 65378},   {2000, 2, 29, 36583},       {1900, 2, 29, NoDate}, {2079, 1, 1, NoDate},
      {1899, 12, 31, NoDate},  {1999, 13, 1, NoDate},      {1999, 4, 31, NoDate}, {2100, 2, 29, NoDate},
  };
  for (const Case& c : cases) EXPECT_EQ(DayNumber(c.y, c.m, c.d), c.day) << c.y << '-' << c.m << '-' << c.d;

  // A 32-bit counter, so day <= LastDayNumber still ends if LastDayNumber is the largest uint16_t.
  // ASSERT stops at the first date that does not round-trip.
  for (uint32_t day = 0; day <= LastDayNumber; ++day) {
    CalendarDate date = DateFromDayNumber(static_cast<uint16_t>(day));
    ASSERT_EQ(DayNumber(date), day) << date.Year << '-' << date.Month << '-' << date.Day;
  }
  EXPECT_EQ(DateFromDayNumber(59), (CalendarDate{1900, 3, 1}));
  EXPECT_TRUE(IsValidDayNumber(LastDayNumber));
  EXPECT_FALSE(IsValidDayNumber(NoDate));
}

}  // namespace

// Choice stepping, the date field and the free-space text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/setup_choices.h"
#include "screens/setup_checks.h"
#include "config/day_number.h"
#include "screens/setup_date.h"

namespace {

using namespace screens;

// The texts shown while stepping `steps` times from `start`.
std::vector<std::string> Walk(ChoiceSet set, uint8_t start, int direction, int steps) {
  // The first entry is a step of 0, the start's own text; the code then carries over from step to
  // step.
  std::vector<std::string> shown;
  uint8_t code = start;
  shown.push_back(StepChoice(code, set, 0));
  for (int i = 0; i < steps; ++i) shown.push_back(StepChoice(code, set, direction));
  return shown;
}

// From these cases, a code out of range goes to the low end of its range when stepped up and to
// the high end when stepped down: DefaultMethod 0 or 3 goes up to 12 ("NONE") and 23 goes down to
// 22 (".ZOO"), and FailedDisposition 200 goes up to 0 (" Move ").
TEST(SetupChoices, StepsWrapAtTheEndsOfEachRange) {
  struct Case {
    ChoiceSet set;
    uint8_t start;
    int direction, steps;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {ChoiceSet::FailedDisposition, 1, -1, 4, {"Delete", " Move ", " None ", "Rename", "Delete"}},
      {ChoiceSet::FailedDisposition, 3, +1, 1, {" None ", " Move "}},
      {ChoiceSet::DefaultMethod, 22, +1, 2, {".ZOO", "NONE", ".ZIP"}},
      {ChoiceSet::DefaultMethod, 12, -1, 1, {"NONE", ".ZOO"}},
      {ChoiceSet::TimeStamp, 3, +1, 2, {"Current ", "  Keep  ", " Oldest "}},
      {ChoiceSet::TimeStamp, 0, -1, 1, {"  Keep  ", "Current "}},
      {ChoiceSet::RejectBasis, 2, +1, 2, {"None", "Date", "Age "}},
      {ChoiceSet::FlowControl, 0, -1, 3, {"  None  ", "Software", "Hardware", "  None  "}},
      {ChoiceSet::ActivityWhen, 2, +1, 3, {"   Never    ", "ScanFile.Bat", " Event.Bat  ", "   Never    "}},
      // Out of range, as a switch can leave it: shown as the table's text or
      // the number; the first step brings it into range.
      {ChoiceSet::ActivityWhen, 3, +1, 1, {"3", "ScanFile.Bat"}},
      {ChoiceSet::ActivityWhen, 3, -1, 1, {"3", "   Never    "}},
      {ChoiceSet::DefaultMethod, 3, +1, 1, {".EXE", "NONE"}},
      {ChoiceSet::DefaultMethod, 23, -1, 1, {".TD0", ".ZOO"}},
      {ChoiceSet::DefaultMethod, 0, +1, 1, {"0", "NONE"}},
      {ChoiceSet::FailedDisposition, 200, +1, 1, {"200", " Move "}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Walk(c.set, c.start, c.direction, c.steps), c.shown)
        << "set " << static_cast<int>(c.set) << " from " << int{c.start};
}

TEST(SetupChoices, DefaultMethodNeverShowsTheEntriesOutsideTwelveToTwentyTwo) {
  uint8_t code = 13;
  for (int i = 0; i < 40; ++i) {
    // The pattern of one step down and two steps up crosses both ends of 12..22 many times in 40
    // steps.
    StepChoice(code, ChoiceSet::DefaultMethod, i % 3 == 0 ? -1 : +1);
    EXPECT_GE(code, 12);
    EXPECT_LE(code, 22);
  }
}

TEST(SetupDate, TwoDigitYearsBelowSeventyNineAreThisCentury) {
  EXPECT_EQ(InSetupCentury(33968), 33968);                                   // 01/01/93
  EXPECT_EQ(InSetupCentury(config::DayNumber(1979, 1, 1)), config::DayNumber(1979, 1, 1));
  // Dates before 1979-01-01 move up 100 years, and 1979-01-01 itself stays; 1904-02-29 checks that
  // a leap day lands on the leap day of 2004.
  EXPECT_EQ(InSetupCentury(config::DayNumber(1920, 3, 1)), config::DayNumber(2020, 3, 1));
  // Moving 1978-12-31 up 100 years would give 2078-12-31, and the expected result is LastDayNumber
  // instead.
  EXPECT_EQ(InSetupCentury(config::DayNumber(1978, 12, 31)), config::LastDayNumber);
  EXPECT_EQ(InSetupCentury(config::DayNumber(1904, 2, 29)), config::DayNumber(2004, 2, 29));
  EXPECT_EQ(InSetupCentury(config::NoDate), config::NoDate);
}

TEST(SetupDrive, FreeSpaceIsThousandsOfBytesWithSeparators) {
  EXPECT_EQ(FreeKText(0, 11), "0");
  // Bytes are divided by 1000, so 999 bytes shows 0.
  EXPECT_EQ(FreeKText(999, 11), "0");
  EXPECT_EQ(FreeKText(1'234'567'000, 11), "1,234,567");
  EXPECT_EQ(FreeKText(80'037'904'000, 11), "80,037,904");
  // "1,234,567,890" takes 13 characters, more than the width of 11, so the digits are shown
  // without separators (10 characters).
  EXPECT_EQ(FreeKText(1'234'567'890'000, 11), "1234567890");  // separators do not fit
  // 2^62 bytes is 4611686018427387 thousands, 16 digits, too wide even without separators, so it
  // is shown as eleven nines.
  EXPECT_EQ(FreeKText(int64_t{1} << 62, 11), "99999999999");
}

}  // namespace

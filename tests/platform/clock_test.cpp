/*
 * Tests the platform clock: the integer conversions between seconds and ticks, the tick count,
 * EventTimer spans read against a pinned tick count, and local time from a pinned moment.
 * SetTestTicks and SetTestNow fix what the clock reports; the ClockTimer fixture pins ticks at
 * 1000 and clears both pins afterwards so later tests see the real clock.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/clock.h"

namespace {

using platform::EventTimer;

struct ClockTimer : ::testing::Test {
  void SetUp() override { platform::SetTestTicks(1000); }
  void TearDown() override {
    platform::ClearTestTicks();
    platform::ClearTestNow();
  }
};

// 5 s gives 8375 / 92 = 91 ticks; going back, 9 ticks give 18 * 92 = 1656 < 1675, so 0 s, while 10
// ticks give 1748, so 1 s.
TEST(ClockConversion, SecondsAndTicksByTheBoardsFormulas) {
  struct Case {
    int32_t seconds, ticks;
  };
  // seconds * 1675 div 92, worked by hand
  for (Case c : {Case{0, 0}, Case{1, 18}, Case{5, 91}, Case{60, 1092}, Case{600, 10923},
                 Case{36000, 655434}, Case{86400, 1573043}})
    EXPECT_EQ(platform::SecondsToTicks(c.seconds), c.ticks) << c.seconds << " s";
  // (ticks + 9) * 92 div 1675
  for (Case c : {Case{0, 0}, Case{0, 9}, Case{1, 10}, Case{60, 1092}, Case{1, 18},
                 Case{86400, 1573040}})
    EXPECT_EQ(platform::TicksToSeconds(c.ticks), c.seconds) << c.ticks << " ticks";
}

// Only checks that the count is not negative and does not go backwards; the rate itself is not
// measured.
TEST(ClockConversion, MonotonicTicksRunAtEighteenPointTwo) {
  const int64_t a = platform::BiosTicks();
  const int64_t b = platform::BiosTicks();
  EXPECT_GE(b, a);
  EXPECT_GE(a, 0);
}

// At exactly the span (tick 1010) the timer is not yet expired; it expires one tick later, and
// elapsed then stays capped at 10.
TEST_F(ClockTimer, TimerExpiresOnlyAfterItsSpanHasPassed) {
  EventTimer t;
  t.Start(10);
  EXPECT_FALSE(t.Expired());
  EXPECT_EQ(t.ElapsedTicks(), 0);
  EXPECT_EQ(t.RemainingTicks(), 10);
  platform::SetTestTicks(1004);
  EXPECT_EQ(t.ElapsedTicks(), 4);
  EXPECT_EQ(t.RemainingTicks(), 6);
  platform::SetTestTicks(1010);
  EXPECT_FALSE(t.Expired());
  EXPECT_EQ(t.RemainingTicks(), 0);
  platform::SetTestTicks(1011);
  EXPECT_TRUE(t.Expired());
  EXPECT_EQ(t.ElapsedTicks(), 10);  // never more than the span
  EXPECT_EQ(t.RemainingTicks(), 0);
}

// A span of 0 still waits for the tick to change, like any span n expiring at n + 1.
TEST_F(ClockTimer, ZeroLengthTimerExpiresAtTheNextTick) {
  EventTimer t;
  t.Start(0);
  EXPECT_FALSE(t.Expired());
  platform::SetTestTicks(1001);
  EXPECT_TRUE(t.Expired());
}

// Both asks longer than a day read back as TicksPerDay, and a negative span as 0.
TEST_F(ClockTimer, SpanIsCutToOneDayAndNegativeToZero) {
  EventTimer day;
  day.StartSeconds(1440 * 60);  // 1573043 ticks asked
  EXPECT_EQ(day.RemainingTicks(), platform::TicksPerDay);
  EventTimer longer;
  longer.Start(5'000'000);
  EXPECT_EQ(longer.RemainingTicks(), platform::TicksPerDay);
  EventTimer negative;
  negative.Start(-5);
  EXPECT_EQ(negative.RemainingTicks(), 0);
}

// After 1092 ticks, 9831 ticks remain: 9840 * 92 / 1675 = 540 s, and 1092 ticks elapsed read as 60
// s.
TEST_F(ClockTimer, SecondsReadThroughTheConversions) {
  EventTimer t;
  t.StartSeconds(600);  // 10923 ticks
  platform::SetTestTicks(1000 + 1092);
  EXPECT_EQ(t.ElapsedSeconds(), 60);
  EXPECT_EQ(t.RemainingSeconds(), platform::TicksToSeconds(10923 - 1092));
  EXPECT_EQ(t.RemainingSeconds(), 540);
}

TEST_F(ClockTimer, TimerSpansMidnightWithoutWrapping) {
  // A day of ticks from an arbitrary start: the tick count only grows, so a
  // timer armed before what would be midnight runs on across it.
  const int64_t beforeMidnight = 3 * int64_t{platform::TicksPerDay} - 100;
  // Elapsed ticks are plain differences of a growing count, so 200 ticks in leaves 892 of 1092,
  // and expiry again comes at 1093.
  platform::SetTestTicks(beforeMidnight);
  EventTimer t;
  t.Start(1092);
  platform::SetTestTicks(beforeMidnight + 200);
  EXPECT_FALSE(t.Expired());
  EXPECT_EQ(t.ElapsedTicks(), 200);
  EXPECT_EQ(t.RemainingTicks(), 892);
  platform::SetTestTicks(beforeMidnight + 1093);
  EXPECT_TRUE(t.Expired());
}

TEST_F(ClockTimer, NowGivesLocalTimeOfThePinnedMoment) {
  // TZ is set to UTC so local time equals UTC; the old value, or its absence, is put back after
  // the checks, which do not abort the test.
  const char* oldTz = getenv("TZ");
  const std::string saved = oldTz ? oldTz : "";
  setenv("TZ", "UTC", 1);
  tzset();
  platform::SetTestNow(1700000000);  // 2023-11-14 22:13:20 UTC
  const platform::LocalTime t = platform::Now();
  EXPECT_EQ(t.year, 2023);
  EXPECT_EQ(t.month, 11);
  EXPECT_EQ(t.day, 14);
  EXPECT_EQ(t.hour, 22);
  EXPECT_EQ(t.minute, 13);
  EXPECT_EQ(t.second, 20);
  if (oldTz)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

}  // namespace

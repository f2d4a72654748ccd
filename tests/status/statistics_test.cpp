/*
 * Checks two formatters of the statistics: ChangeText for a run's byte change and MinSecText for
 * signed seconds.
 */
#include <gtest/gtest.h>

#include "status/statistics.h"

namespace {

struct ChangeCase {
  int32_t before, after;
  const char* text;
};

TEST(ChangeText, GivesDifferencePercentAndWordIn18Characters) {
  const ChangeCase cases[] = {
      {0, 0, "                  "},
      {0, 5000, "                  "},
      {100000, 80000, "20000 saved 20 %  "},
      {1000, 1500, "500  lost 50 %    "},
      {1000, 3000, "2000  lost 200 %  "},  // 19 characters cut to 18
      {1000, 1000, "0 saved 0 %       "},
      {120000, 100000, "20000 saved 17 %  "},
      {8, 7, "1 saved 13 %      "},  // 12.5 % rounds away from zero
      {8, 9, "1  lost 13 %      "},
      {9999999, 1, "9999998 saved 100 "},  // cut inside the percent text
  };
  for (const auto& c : cases) {
    status::SetRunTotals(0, c.before, c.after, 0);
    const std::string text = status::ChangeText();
    EXPECT_EQ(text, c.text) << c.before << " -> " << c.after;
    EXPECT_EQ(text.size(), 18u);
  }
  status::ResetStatistics();
}

// Minutes and seconds are the truncated quotient and remainder by 60, so -61 gives -1:-1 and 3600
// gives 60:00.
TEST(MinSecText, MinutesAreNotSplitIntoHours) {
  const std::pair<int32_t, const char*> cases[] = {
      {0, "0:00"}, {5, "0:05"}, {59, "0:59"}, {60, "1:00"}, {61, "1:01"},
      {3600, "60:00"}, {-1, "0:-1"}, {-61, "-1:-1"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(status::MinSecText(seconds), text) << seconds;
}

}  // namespace

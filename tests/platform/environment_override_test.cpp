// Variables changed for the children of one step come back as they were.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/environment_override.h"

namespace {

// Two Sets of one variable inside an override still bring back the value from before the first
// Set, and a variable that was unset comes back unset when the override leaves scope.
TEST(EnvironmentOverride, ValuesAndAbsenceComeBack) {
  ::setenv("VT_OVERRIDE_SET", "sysop", 1);
  ::unsetenv("VT_OVERRIDE_UNSET");
  {
    platform::EnvironmentOverride o;
    o.Set("VT_OVERRIDE_SET", "1000");
    o.Set("VT_OVERRIDE_UNSET", "5");
    o.Set("VT_OVERRIDE_SET", "2000");
    EXPECT_EQ(platform::EnvironmentValue("VT_OVERRIDE_SET"), "2000");
    EXPECT_EQ(platform::EnvironmentValue("VT_OVERRIDE_UNSET"), "5");
  }
  EXPECT_EQ(platform::EnvironmentValue("VT_OVERRIDE_SET"), "sysop");
  EXPECT_FALSE(platform::EnvironmentValue("VT_OVERRIDE_UNSET").has_value());
  ::unsetenv("VT_OVERRIDE_SET");
}

}  // namespace

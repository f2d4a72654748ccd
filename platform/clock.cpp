#include "platform/clock.h"

#include <algorithm>
#include <ctime>
#include <optional>

namespace platform {

namespace {

// Hand-set clocks of the tests; the board's own runs never set them.
std::optional<int64_t> testTicks;
std::optional<int64_t> testNow;

// Monotonic nanoseconds as ticks, 18.2 per second: floor(ns * 182 / 10^10),
// split so that no product overflows however long the machine has been up.
int64_t MonotonicTicks() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const int64_t tenths = static_cast<int64_t>(ts.tv_sec) * 182;  // seconds * 18.2 * 10
  const int64_t whole = tenths / 10;
  const int64_t rest = (tenths % 10) * 1000000000LL + static_cast<int64_t>(ts.tv_nsec) * 182;
  return whole + rest / 10000000000LL;
}

}  // namespace

int64_t BiosTicks() {
  if (testTicks) return *testTicks;
  return MonotonicTicks();
}

void SetTestTicks(int64_t ticks) { testTicks = ticks; }
void ClearTestTicks() { testTicks.reset(); }

void EventTimer::Start(int32_t ticks) {
  start_ = BiosTicks();
  span_ = std::clamp(ticks, 0, TicksPerDay);
}

// A timer is over once more than its span has passed, so a zero-length timer
// expires at the first tick after it was armed.
bool EventTimer::Expired() const { return BiosTicks() - start_ > span_; }

int32_t EventTimer::ElapsedTicks() const {
  const int64_t elapsed = BiosTicks() - start_;
  return static_cast<int32_t>(std::clamp<int64_t>(elapsed, 0, span_));
}

int32_t EventTimer::RemainingTicks() const { return span_ - ElapsedTicks(); }

LocalTime Now() {
  const time_t t = testNow ? static_cast<time_t>(*testNow) : time(nullptr);
  tm parts{};
  localtime_r(&t, &parts);
  return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                   parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

void SetTestNow(int64_t unixSeconds) { testNow = unixSeconds; }
void ClearTestNow() { testNow.reset(); }

}  // namespace platform

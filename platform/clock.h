#pragma once
// The BIOS clock: ticks at 18.2 per second from the monotonic clock (so
// timers survive midnight and clock changes), and event timers over it.
#include <cstdint>

namespace platform {

constexpr int32_t TicksPerDay = 1573040;  // the longest span a timer allows

// Current tick count since an arbitrary start.
int64_t BiosTicks();

// seconds * 1675 div 92
constexpr int32_t SecondsToTicks(int32_t seconds) {
  return static_cast<int32_t>(static_cast<int64_t>(seconds) * 1675 / 92);
}
// (ticks + 9) * 92 div 1675
constexpr int32_t TicksToSeconds(int32_t ticks) {
  return static_cast<int32_t>((static_cast<int64_t>(ticks) + 9) * 92 / 1675);
}

// An event timer armed for a number of ticks from now (cut to one day).
class EventTimer {
 public:
  void Start(int32_t ticks);
  void StartSeconds(int32_t seconds) { Start(SecondsToTicks(seconds)); }
  bool Expired() const;
  int32_t ElapsedTicks() const;    // since Start, at most the armed span
  int32_t RemainingTicks() const;  // until expiry, 0 once expired
  int32_t ElapsedSeconds() const { return TicksToSeconds(ElapsedTicks()); }
  int32_t RemainingSeconds() const { return TicksToSeconds(RemainingTicks()); }

 private:
  int64_t start_ = 0;
  int32_t span_ = 0;
};

// Tests move the clock by hand: while set, BiosTicks() returns this value.
void SetTestTicks(int64_t ticks);
void ClearTestTicks();

// Local date and time now (tests may pin it, as Unix seconds).
struct LocalTime {
  int year, month, day, hour, minute, second;
};
LocalTime Now();
void SetTestNow(int64_t unixSeconds);
void ClearTestNow();

}  // namespace platform

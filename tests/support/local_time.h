#pragma once
// Unix seconds of a local date and time, for file stamps and
// platform::SetTestNow.
#include <cstdint>
#include <ctime>

namespace test_support {

inline int64_t LocalUnix(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  parts.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&parts));
}

}  // namespace test_support

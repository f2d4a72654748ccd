// DOS packed date and time stamps.
#include <ctime>

#include "platform/dos_fs.h"

namespace platform {

uint32_t PackStamp(int year, int month, int day, int hour, int minute, int second) {
  // Years outside the seven-bit year field, 1980 to 2107, clamp to the first or last stamp instead
  // of wrapping.
  if (year < 1980) return PackStamp(1980, 1, 1, 0, 0, 0);
  if (year > 2107) return PackStamp(2107, 12, 31, 23, 59, 58);  // the last a stamp can hold
  uint32_t date = static_cast<uint32_t>(((year - 1980) << 9) | ((month & 0x0F) << 5) | (day & 0x1F));
  // Seconds are kept in two-second units, so 59 seconds packs as 29 and unpacks as 58.
  uint32_t time = static_cast<uint32_t>(((hour & 0x1F) << 11) | ((minute & 0x3F) << 5) | ((second / 2) & 0x1F));
  // The date goes in the high half and the time in the low half: 1980-01-01 00:00:00 gives date
  // 0x21, so the stamp is 0x00210000.
  return (date << 16) | time;
}

StampParts UnpackStamp(uint32_t stamp) {
  uint32_t date = stamp >> 16;
  uint32_t time = stamp & 0xFFFF;
  StampParts p{};
  p.year = 1980 + static_cast<int>(date >> 9);
  p.month = static_cast<int>((date >> 5) & 0x0F);
  p.day = static_cast<int>(date & 0x1F);
  p.hour = static_cast<int>(time >> 11);
  p.minute = static_cast<int>((time >> 5) & 0x3F);
  p.second = static_cast<int>((time & 0x1F) * 2);
  return p;
}

uint32_t StampFromUnixTime(int64_t unixSeconds) {
  time_t t = static_cast<time_t>(unixSeconds);
  struct tm local {};
  // A time that localtime_r cannot convert gives the earliest stamp.
  if (localtime_r(&t, &local) == nullptr) return PackStamp(1980, 1, 1, 0, 0, 0);
  return PackStamp(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                   local.tm_sec);
}

int64_t UnixTimeFromStamp(uint32_t stamp) {
  StampParts p = UnpackStamp(stamp);
  struct tm local {};
  local.tm_year = p.year - 1900;
  // A stamp with a zero month or day (never written by DOS) counts as the first.
  local.tm_mon = (p.month < 1 ? 1 : p.month) - 1;
  local.tm_mday = p.day < 1 ? 1 : p.day;
  local.tm_hour = p.hour;
  local.tm_min = p.minute;
  local.tm_sec = p.second;
  // A stamp holds local time with no zone, so -1 lets mktime decide whether daylight saving
  // applies.
  local.tm_isdst = -1;
  return static_cast<int64_t>(mktime(&local));
}

}  // namespace platform

#pragma once
// Date, time and file-age texts of the log lines.
#include <cstdint>
#include <string>

namespace status {

// Now as "mm/dd/yy hh:mm am" (12-hour clock, hour 0 shown as 12).
std::string DateTimeText();

// Whole days between a DOS packed stamp and now, either way round.
uint16_t FileAgeDays(uint32_t stamp);

// True when the stamp's date lies before the configured oldest date.
bool FileDateBefore(uint32_t stamp);

// "File Age: " + FileAgeDays + " day(s)".
std::string FileAgeText(uint32_t stamp);

}  // namespace status

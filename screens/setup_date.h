#pragma once
// The "mm/dd/yy" date field over a day number.
#include <cstdint>
#include <string>
#include <string_view>

namespace screens {

// "mm/dd/yy" of a day number; blank ("  /  /  ") for no date.
std::string DateFieldText(uint16_t day);

// The day number of an entered "mm/dd/yy". A two-digit year yy is 19yy from
// 79 on and 20yy below, the century the record's dates (1900..2078) leave
// room for. All blank is no date. False for a date that does not exist.
bool DayFromDateField(std::string_view text, uint16_t& day);

}  // namespace screens

#pragma once
// The century of the setup's two-digit years. The date field reads "yy" as
// 19yy; the record's dates run from 1900 to 2078, and a setup in use today
// means this century, so years below 79 are moved on to 20yy.
#include <cstdint>

namespace screens {

// The day number for a date read as 19yy: unchanged from 1979 on (and for
// no date), otherwise the same day and month of 20yy.
int64_t InSetupCentury(int64_t day19yy);

}  // namespace screens

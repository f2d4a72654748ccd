#pragma once
// Exit codes of the front-ends. The board's steps treat every non-zero
// code as a failure; the values follow the DOS archivers' spirit.

namespace toolkit {

inline constexpr int kExitOk = 0;
inline constexpr int kExitToolFailed = 2;   // damaged archive or the Linux tool failed
inline constexpr int kExitRefused = 3;      // unsafe member
// The archive holds more than the extraction limits allow. Veltrane lowers
// those limits to what is left of an upload's budget and reads this code
// as the budget passed.
inline constexpr int kExitLimit = 4;
inline constexpr int kExitNotFound = 9;     // archive or input file missing
inline constexpr int kExitUsage = 10;       // command line not understood
inline constexpr int kExitNoMatch = 11;     // no member or file matched
inline constexpr int kExitUnavailable = 12; // the format has no Linux tool

}  // namespace toolkit

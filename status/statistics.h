#pragma once
// Run statistics and the result of the writers' last file operation. They
// start at 0 and only grow during a run; nothing stores them.
#include <cstdint>
#include <string>

namespace status {

inline uint16_t LastIOResult = 0;    // DOS error code, 0 = success
inline uint16_t FilesProcessed = 0;  // top-level files completed
inline int32_t BytesBefore = 0;      // their sizes before processing
inline int32_t BytesAfter = 0;       // and after
inline int32_t ExternalSeconds = 0;  // spent in child programs

// The change in size over the files completed so far, always 18 characters:
// "20000 saved 20 %  ", "500  lost 50 %    ", or blanks before the first.
std::string ChangeText();

// Seconds as minutes and seconds: 5 -> "0:05", 3600 -> "60:00".
std::string MinSecText(int32_t seconds);

}  // namespace status

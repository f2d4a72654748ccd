#pragma once
// Run statistics and the result of the writers' last file operation. They
// start at 0 and only grow during a run; nothing stores them.
#include <cstdint>
#include <string>

namespace status {

extern const uint16_t& LastIOResult;  // DOS error code, 0 = success
extern const uint16_t& FilesProcessed;  // top-level files completed
extern const int32_t& BytesBefore;      // their sizes before processing
extern const int32_t& BytesAfter;       // and after
extern const int32_t& ExternalSeconds;  // spent in child programs

// The writers (log, lists, scan report) note each file operation's result.
void NoteIOResult(uint16_t result);
// The pipeline counts every top-level file it completed, with its sizes.
void CountFileDone(int32_t sizeBefore, int32_t sizeAfter);
// The child runner adds each child's time.
void AddExternalSeconds(int32_t seconds);
// The totals as given (tests of the screens and the log), and all back to 0
// as at program start.
void SetRunTotals(uint16_t files, int32_t before, int32_t after, int32_t externalSeconds);
void ResetStatistics();

// The change in size over the files completed so far, always 18 characters:
// "20000 saved 20 %  ", "500  lost 50 %    ", or blanks before the first.
std::string ChangeText();

// Seconds as minutes and seconds: 5 -> "0:05", 3600 -> "60:00".
std::string MinSecText(int32_t seconds);

}  // namespace status

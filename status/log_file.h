#pragma once
// The program's own log: a DOS text file that grows across runs. Lines go
// out through an 8192-byte buffer, so they reach the disk when it fills and
// when the log is closed. Nothing here reports an error or stops the run;
// every result lands in LastIOResult.
#include <string_view>

namespace status {

// Opens the configured log for appending (creating it when that fails) and
// sets LogOpen, also when neither worked. No log name: logging stays off.
void OpenLog();

// One line (cut to 255 characters) while LogOpen is set.
void WriteLog(std::string_view text);

// WriteLog with two leading blanks.
void WriteLogIndented(std::string_view text);

// Writes out what is buffered and closes the log (exit handler).
void CloseLog();

}  // namespace status

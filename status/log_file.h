#pragma once
// The program's own log: a DOS text file that grows across runs and that
// every node appends to. A run's lines are held and go out as one block when
// the log is closed, so each run's block stands whole and in one piece
// between the other nodes' blocks; only a run that logs more than a block
// holds sends its lines earlier, always whole lines. Nothing here reports an
// error or stops the run; every result lands in LastIOResult.
#include <string_view>

namespace status {

// Opens the configured log for appending, creating it when it is missing
// (an existing log is never emptied: other nodes' runs are in it), and sets
// LogOpen, also when that failed. No log name: logging stays off.
void OpenLog();

// One line while LogOpen is set. Nothing is cut from it (it may name a long
// path), but control characters become '?': the sysop reads the log on a
// terminal, which an ESC or BEL from an upload must not reach.
void WriteLog(std::string_view text);

// WriteLog with two leading blanks.
void WriteLogIndented(std::string_view text);

// Writes out what is buffered and closes the log (exit handler).
void CloseLog();

}  // namespace status

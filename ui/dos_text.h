#pragma once
// A DOS text file held as lines. Lines end in CR LF; a file may end with a
// Ctrl-Z, and its last line may have no end. What a file had is noted, so a
// text read and written back unchanged is the same file byte for byte, and a
// file from Linux whose lines end in LF alone keeps that form.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

struct DosText {
  std::vector<std::string> lines{std::string()};  // never empty; without their ends
  bool lfOnly = false;         // every line ended by LF alone
  bool lastLineEnded = true;   // the last line has its end too
  bool ctrlZ = false;          // a Ctrl-Z followed the text
};

constexpr char CtrlZ = '\x1A';

// The lines of a file's bytes: split at LF, a CR before the LF belonging to
// the end. A lone CR stays in its line. One trailing Ctrl-Z is noted.
DosText ParseDosText(std::string_view bytes);
// The file's bytes again.
std::string DosTextBytes(const DosText& text);
// Bytes of the text with each line end counted as the file has it.
size_t DosTextLength(const DosText& text);

// The DOS error code for a file larger than the edit buffer takes
// (DOS's "insufficient memory").
constexpr uint16_t DosTextTooLarge = 8;

// Reads a whole file (DosTextTooLarge when it has more than maxBytes).
uint16_t ReadFileBytes(std::string_view dosName, size_t maxBytes, std::string& bytes);
// Writes the bytes in place of the file as one step: a copy beside it is
// written and flushed, then renamed over the file, so a failed write leaves
// the old file as it was. A read-only file is not replaced (DosAccessDenied).
uint16_t ReplaceFileBytes(std::string_view dosName, std::string_view bytes);

}  // namespace ui

/*
 * Keeps the run's counters in file-local variables that only the functions here change, while
 * other code reads them through the exported const references bound to those variables.
 * CountFileDone and AddExternalSeconds add to the totals, NoteIOResult overwrites the last result,
 * and SetRunTotals and ResetStatistics replace everything at once. ChangeText and MinSecText turn
 * the totals into fixed-layout text for the status window.
 */
#include "status/statistics.h"

#include <cmath>
#include <cstdlib>

#include "platform/pstring.h"

namespace status {

namespace {
uint16_t lastIOResult = 0;
uint16_t filesProcessed = 0;
int32_t bytesBefore = 0;
int32_t bytesAfter = 0;
int32_t externalSeconds = 0;
}  // namespace

// Each reference is bound to the file-local variable of the same name, so readers see every later
// change but cannot write it.
const uint16_t& LastIOResult = lastIOResult;
const uint16_t& FilesProcessed = filesProcessed;
const int32_t& BytesBefore = bytesBefore;
const int32_t& BytesAfter = bytesAfter;
const int32_t& ExternalSeconds = externalSeconds;

// Overwritten rather than accumulated, so only the latest operation's result is kept.
void NoteIOResult(uint16_t result) { lastIOResult = result; }

void CountFileDone(int32_t sizeBefore, int32_t sizeAfter) {
  // The count stays 16 bits wide: after 65535 it wraps to 0.
  filesProcessed = static_cast<uint16_t>(filesProcessed + 1);
  bytesBefore += sizeBefore;
  bytesAfter += sizeAfter;
}

void AddExternalSeconds(int32_t seconds) { externalSeconds += seconds; }

void SetRunTotals(uint16_t files, int32_t before, int32_t after, int32_t seconds) {
  filesProcessed = files;
  bytesBefore = before;
  bytesAfter = after;
  externalSeconds = seconds;
}

void ResetStatistics() {
  lastIOResult = 0;
  // The last result is not one of the run totals, so it is cleared separately.
  SetRunTotals(0, 0, 0, 0);
}

std::string ChangeText() {
  // Before any file is counted there is nothing to compare, and the division below would be by
  // zero.
  if (BytesBefore == 0) return std::string(18, ' ');
  // Widened so that the difference of two 32-bit totals cannot overflow.
  const int64_t before = BytesBefore;
  const int64_t after = BytesAfter;
  const double ratio = static_cast<double>(after) / static_cast<double>(before);
  // Example: 100000 before, 80000 after gives a ratio of 0.8, 20 percent and a difference of
  // 20000, so "20000 saved 20 %" is padded with two blanks to 18.
  const long long percent = std::llround(std::fabs(1.0 - ratio) * 100.0);
  const long long difference = std::llabs(before - after);
  const std::string differenceText = std::to_string(difference);
  const std::string percentText = std::to_string(percent);
  // " saved " and "  lost " are both seven characters wide, so the columns line up either way.
  std::string text = differenceText + (before >= after ? " saved " : "  lost ") + percentText + " %";
  // Pad so that a 7-digit difference and a 2-digit percent still fill 18.
  if (differenceText.size() < 7) text.append(7 - differenceText.size(), ' ');
  if (percentText.size() < 2) text.append(2 - percentText.size(), ' ');
  return platform::Cut(text, 18);
}

std::string MinSecText(int32_t seconds) {
  // Example: 125 seconds gives "2" and "5", padded to "2:05".
  std::string secs = std::to_string(seconds % 60);
  // Padded to a width of two, so a negative remainder shows as "-1".
  if (secs.size() < 2) secs.insert(0, 2 - secs.size(), '0');
  return std::to_string(seconds / 60) + ":" + secs;
}

}  // namespace status

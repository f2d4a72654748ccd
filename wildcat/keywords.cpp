/*
 * Builds the keyword slots from a description. SplitWords cuts it into words with their offsets.
 * MakeKeywords upper-cases each word's first ten characters and keeps it only where that text
 * first occurs in the upper-cased description at that very word.
 */
#include "wildcat/keywords.h"

#include <string>
#include <vector>

#include "platform/dos_path_text.h"
#include "wildcat/makewild_record.h"

namespace wildcat {

namespace {

constexpr size_t KeywordChars = 10;

bool IsSeparator(char c) { return c == ' ' || c == ',' || c == '.'; }

struct Word {
  size_t at;
  std::string_view text;
};

// Each word is a run of non-separators with its offset: "a, b" gives {0,"a"} and {3,"b"}, and a
// text of separators only gives none.
std::vector<Word> SplitWords(std::string_view text) {
  std::vector<Word> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsSeparator(text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !IsSeparator(text[i])) ++i;
    if (i > start) words.push_back({start, text.substr(start, i - start)});
  }
  return words;
}

}  // namespace

void MakeKeywords(std::string_view description, KeywordSlotArray& keywords) {
  if (!MakeWild.HasOption(KeywordOption)) return;
  const std::string upper = platform::names::Upper(description);
  keywords.fill(platform::PString<10>{});
  size_t filled = 0;
  // Skipped words take no slot: "Disk tools, disk" keeps DISK and TOOLS only, because the later
  // DISK is first found at 0.
  for (const Word& word : SplitWords(description)) {
    if (filled == keywords.size()) break;
    std::string keyword = platform::names::Upper(platform::Cut(word.text, KeywordChars));
    // A word met before (also inside a longer word) adds nothing new.
    if (upper.find(keyword) == word.at) keywords[filled++] = keyword;
  }
}

}  // namespace wildcat

#include "tools/lib/dos_wildcard.h"

#include <cctype>

namespace toolkit {
namespace {

char Up(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Glob over one part: '*' any run, '?' one character or none at the end.
bool MatchPart(std::string_view pat, std::string_view text) {
  size_t p = 0, t = 0;
  size_t starP = std::string_view::npos, starT = 0;
  while (t < text.size()) {
    if (p < pat.size() && (pat[p] == '?' || Up(pat[p]) == Up(text[t]))) {
      ++p;
      ++t;
    } else if (p < pat.size() && pat[p] == '*') {
      starP = p++;
      starT = t;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pat.size() && (pat[p] == '*' || pat[p] == '?')) ++p;
  return p == pat.size();
}

}  // namespace

bool HasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

bool DosWildcardMatch(std::string_view pattern, std::string_view name) {
  size_t patDot = pattern.rfind('.');
  if (patDot == std::string_view::npos) return MatchPart(pattern, name);
  size_t nameDot = name.rfind('.');
  std::string_view stem = nameDot == std::string_view::npos ? name : name.substr(0, nameDot);
  std::string_view ext = nameDot == std::string_view::npos ? std::string_view{} : name.substr(nameDot + 1);
  // A name with several dots may also match as a whole ("FOO.*" takes FOO.TAR.GZ).
  if (MatchPart(pattern.substr(0, patDot), stem) && MatchPart(pattern.substr(patDot + 1), ext)) return true;
  return MatchPart(pattern, name);
}

}  // namespace toolkit

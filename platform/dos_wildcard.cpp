#include "platform/dos_wildcard.h"

#include "platform/dos_path_text.h"

namespace platform {
namespace {

// One part under DOS's rule: '*' ends the part.
bool MatchPart(std::string_view pattern, std::string_view text) {
  size_t j = 0;
  for (char p : pattern) {
    if (p == '*') return true;  // DOS fills the rest of the part with '?'
    if (p == '?') {
      if (j < text.size()) ++j;  // or nothing at the end of the part
      continue;
    }
    if (j >= text.size() || names::Upper(p) != names::Upper(text[j])) return false;
    ++j;
  }
  return j == text.size();
}

// Name and extension; a leading dot belongs to the name.
void SplitName(std::string_view s, std::string_view& base, std::string_view& ext) {
  size_t dot = s.rfind('.');
  if (dot == std::string_view::npos || dot == 0) {
    base = s;
    ext = {};
  } else {
    base = s.substr(0, dot);
    ext = s.substr(dot + 1);
  }
}

// One part under the archivers' rule: '*' any run, '?' one character or
// none at the end.
bool MatchGlobPart(std::string_view pat, std::string_view text) {
  size_t p = 0, t = 0;
  size_t starP = std::string_view::npos, starT = 0;
  while (t < text.size()) {
    if (p < pat.size() && (pat[p] == '?' || names::Upper(pat[p]) == names::Upper(text[t]))) {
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

bool DosWildcardMatch(std::string_view pattern, std::string_view name) {
  std::string_view pBase, pExt, nBase, nExt;
  SplitName(pattern, pBase, pExt);
  SplitName(name, nBase, nExt);
  return MatchPart(pBase, nBase) && MatchPart(pExt, nExt);
}

bool ArchiverWildcardMatch(std::string_view pattern, std::string_view name) {
  const size_t patDot = pattern.rfind('.');
  if (patDot == std::string_view::npos) return MatchGlobPart(pattern, name);
  const size_t nameDot = name.rfind('.');
  const std::string_view stem = nameDot == std::string_view::npos ? name : name.substr(0, nameDot);
  const std::string_view ext = nameDot == std::string_view::npos ? std::string_view{} : name.substr(nameDot + 1);
  if (MatchGlobPart(pattern.substr(0, patDot), stem) && MatchGlobPart(pattern.substr(patDot + 1), ext)) return true;
  return MatchGlobPart(pattern, name);
}

bool HasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

}  // namespace platform

// DOS wildcard matching of file names.
#include "platform/dos_fs.h"
#include "platform/dos_names.h"

namespace platform {
namespace {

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

}  // namespace

bool DosWildcardMatch(std::string_view pattern, std::string_view name) {
  std::string_view pBase, pExt, nBase, nExt;
  SplitName(pattern, pBase, pExt);
  SplitName(name, nBase, nExt);
  return MatchPart(pBase, nBase) && MatchPart(pExt, nExt);
}

}  // namespace platform

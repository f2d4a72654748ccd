#pragma once
// Look-ups in the plain-text list files (not-list, did-list, ...): one entry
// a line, compared without regard to letter case.
#include <string>
#include <string_view>

namespace app {

// True when some whole line of the list equals text after both are
// upper-cased. A missing list lists nothing.
bool ListContains(std::string_view listFile, std::string_view text);

}  // namespace app

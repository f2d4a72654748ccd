#pragma once
// Look-ups in the plain-text list files (not-list, did-list, ...): one entry
// a line, compared without regard to letter case.
#include <string>
#include <string_view>

namespace app {

// True when some line of the list equals text after both are upper-cased
// (lines are read up to 255 characters). A missing list lists nothing.
bool ListContains(std::string_view listFile, std::string_view text);

// ASCII upper case, as DOS upper-cases names.
std::string UpperCase(std::string_view text);

}  // namespace app

#pragma once
// DOS wildcard matching for member and file names.

#include <string_view>

namespace toolkit {

// Matches a name against a DOS pattern, ignoring case. A pattern holding a
// dot is matched as stem and extension separately ("*.*" takes every name,
// also those without a dot; "READ*.*" takes "README"); a pattern without a
// dot is matched against the whole name. "*" takes any run of characters,
// "?" one character or none at the end of a stem or extension.
bool DosWildcardMatch(std::string_view pattern, std::string_view name);

// True when the text holds '*' or '?'.
bool HasWildcard(std::string_view text);

}  // namespace toolkit

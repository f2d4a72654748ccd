#pragma once
// DOS wildcard patterns ('*', '?') over file and member names, ignoring case.
// Two rules are in use and both are kept: DOS's own directory search, and the
// looser one the archivers apply to the names inside an archive.
#include <string_view>

namespace platform {

// DOS's directory search: name and extension (after the last dot) are
// matched apart; '?' matches one character or none at the end of its part,
// '*' the rest of its part. "*.*" matches every name, and "NAME.*" matches
// NAME too; a pattern without a dot matches only names without an extension.
bool DosWildcardMatch(std::string_view pattern, std::string_view name);

// The archivers' rule for member and file names: a pattern holding a dot is
// matched as stem and extension separately ("*.*" takes every name, also
// those without a dot; "READ*.*" takes "README"), and a name with several
// dots may also match as a whole ("FOO.*" takes FOO.TAR.GZ); a pattern
// without a dot is matched against the whole name. '*' takes any run of
// characters, also inside a part ("A*Z"); '?' one character, or none at the
// end of a stem or extension.
bool ArchiverWildcardMatch(std::string_view pattern, std::string_view name);

// True when the text holds '*' or '?'.
bool HasWildcard(std::string_view text);

}  // namespace platform

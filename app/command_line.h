#pragma once
// The command line: switches that change single settings for this run, and
// the file name or wildcard to process.
#include <string>
#include <string_view>
#include <vector>

namespace app {

// Applies every parameter, first to last (the process's arguments without
// the program name). Each is upper-cased; one beginning with "-" or "/" is a
// switch (letter, then its argument), any other sets FileSpec. A host path
// (one holding "/") is first turned into its DOS path, so either form works
// for file names and for the file arguments of -F -J -L -R -Z. Messages go
// to the status window; none stops the run. Nothing is stored.
void ParseCommandLine(const std::vector<std::string>& parameters);

// A switch ("-" or "/" first), as against a file name; "/srv/bbs/FOO.ZIP"
// is a host path, not the switch "/S".
bool IsSwitch(std::string_view parameter);

// One switch: the letter and its (upper-cased) argument.
void ApplySwitch(char letter, std::string_view argument);

// A whole number of digits only (no sign, no blanks) that fits a long
// integer; false otherwise.
bool ParseNumber(std::string_view text, int32_t& value);

}  // namespace app

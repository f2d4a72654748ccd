#pragma once
// Finding and reading MakeWild.Dat at start. The file stays open, read-only,
// until the exit handler closes it.
#include <string>

namespace wildcat {

// Why MakeWild.Dat was found but not taken ("" when it was taken or not
// found), for the log once it is open.
inline std::string MakeWildFault;

// MakeWild.Dat in the current directory (the bare name), else in the first
// directory of PATH that holds it (the path as built), else by the current
// directory's full name; "" when there is none.
std::string FindMakeWild();

// Once per run: sets MakeWildPath to the file found (full name), reads its
// first record into MakeWild and sets WildcatConfigLoaded. Not found or not
// readable: the flag stays clear and every database step is skipped.
void ReadMakeWild();

// Closes MakeWild.Dat (exit handler).
void CloseMakeWild();

}  // namespace wildcat

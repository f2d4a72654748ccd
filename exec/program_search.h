#pragma once
// Finding a child program: first the name as given (relative to the current
// directory), then the folder the running executable lies in, then each
// folder of PATH in order. Names are matched ignoring case, and only an
// executable plain file counts as found.
#include <string>
#include <string_view>
#include <vector>

namespace exec {

// The folders searched after the name as given: the executable's own folder,
// then the PATH.
std::vector<std::string> ProgramFolders();

// The host path of the program: the name as given, then the name in each of
// the folders. A name with a folder in it (a DOS path such as
// "C:\TOOLS\PKUNZIP.EXE", or a host path) is only taken as given.
bool FindProgram(std::string_view program, const std::vector<std::string>& folders, std::string& hostPath);

}  // namespace exec

#pragma once
// The command tail of a child program as the host runs it: split into
// arguments at blanks, and every DOS path inside an argument turned into its
// host path, so the tools see the folders the board's drives stand for.
#include <string>
#include <string_view>
#include <vector>

namespace exec {

// The words of a command tail; runs of blanks give no empty arguments.
std::vector<std::string> SplitCommandTail(std::string_view tail);

// One argument with its DOS path, if any, as a host path. A DOS path starts
// at a mapped drive letter followed by ":\" anywhere in the argument (also
// glued to a switch, as in "-zC:\BBS\VELTRANE.CMT") and runs to its end; a
// trailing "\" (a folder) becomes "/". Everything else passes unchanged,
// wildcards included: the tool gives them meaning.
std::string HostArgument(std::string_view argument);

// SplitCommandTail, then HostArgument on every word.
std::vector<std::string> HostArguments(std::string_view tail);

}  // namespace exec

#pragma once
// Small helpers every front-end uses.

#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

// Prints "TOOL: text" as one line on standard output.
void Say(std::string_view tool, std::string_view text);

// Says that the format's operation has no tool here; returns kExitUnavailable.
int NotAvailable(std::string_view tool, std::string_view what);

// A DOS switch: "-x", or "/x" when that is no path on disk (a host path
// has further slashes or exists).
bool IsSwitch(const std::string& arg);

// The switch's letters after its '-' or '/', upper-cased.
std::string SwitchText(const std::string& arg);

// A command line split into the letters of its leading switches, in order
// and upper-cased, and the arguments from the first non-switch on.
struct LeadingSwitches {
  std::string letters;
  std::vector<std::string> args;
};
LeadingSwitches SplitLeadingSwitches(int argc, char** argv);

}  // namespace toolkit

#pragma once
// What every command-line tool of the project does first: answer --help, and
// refuse a drive map with a fault exactly as the upload processor does, since
// every path a tool is given goes through that map.
#include <string_view>

namespace platform {

// The exit code of a run refused for a fault in VELTRANE_DRIVES.
constexpr int DriveMapFaultExitCode = 2;

// True when one of the arguments (after the program name) is --help or -h.
bool HelpAsked(int argc, char** argv);

// When VELTRANE_DRIVES has a fault, names it on standard error after the
// tool's name and gives true: the tool then ends with DriveMapFaultExitCode
// without reading or writing anything.
bool RefuseFaultyDriveMap(std::string_view tool);

}  // namespace platform

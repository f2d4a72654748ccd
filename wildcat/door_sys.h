#pragma once
// DOOR.SYS, which the board writes into the node's work directory while a
// caller is online: it makes the run an upload run and names the caller's
// serial port and whether the caller's terminal takes colour.
#include <string>
#include <vector>

namespace wildcat {

constexpr int DoorSysPortLine = 1;      // "COMn:"
constexpr int DoorSysGraphicsLine = 20;  // "GR" for colour graphics

// The first five characters of each line of a DOOR.SYS text, up to line
// `lines`; lines end with CR LF (or a bare LF), a Ctrl-Z ends the text.
std::vector<std::string> DoorSysLineHeads(const std::string& text, size_t lines);

// At start, after the switches: when NodeWorkDir holds DOOR.SYS the run mode
// becomes Upload, CallerPort and CallerGraphics are taken from it, and a
// port other than 0 opens the caller link.
void ReadDoorSys();

}  // namespace wildcat

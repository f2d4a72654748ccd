#pragma once
// What the run learnt about its node and its board.
#include <cstdint>
#include <string>
#include <string_view>

namespace state {

// The node number last determined for this node (GetNodeNumber or the start
// of a database update); the activity file ACTIVITY.nnn is named after it.
extern const uint16_t& NodeNumber;
// The board's name from MakeWild.Dat, for the status frame's title.
extern const std::string& BbsName;  // string[30]
// Node number given with the switch -N; 0 = none.
extern const uint16_t& NodeOverride;
// A node was taken from AUTONODE.DAT during this run; never cleared.
extern const bool& AutoNodeTaken;

void SetNodeNumber(uint16_t node);
void SetBbsName(std::string_view name);
void SetNodeOverride(uint16_t node);
void NoteAutoNodeTaken();

}  // namespace state

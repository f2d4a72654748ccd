#pragma once
// Process-global values the board's files give the run.
#include <cstdint>
#include <string>

namespace wildcat {

// The node number last determined for this node (GetNodeNumber or the start
// of a database update); the activity file ACTIVITY.nnn is named after it.
inline uint16_t NodeNumber = 0;
// The board's name from MakeWild.Dat, for the status frame's title.
inline std::string BbsName;  // string[30]

// Node number given with the switch -N; 0 = none.
inline uint16_t NodeOverride = 0;
// A node was taken from AUTONODE.DAT during this run; never cleared.
inline bool AutoNodeTaken = false;

}  // namespace wildcat

#pragma once
// Process-global values the board's files and the database update give the run.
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

// What the last database update (UpdateWildcatFile) found, for the pipeline.
// The new file name already has a record of its own.
inline bool WildcatDuplicate = false;
// The record's description as found, or the new one once it was written.
inline std::string WildcatDescription;  // string[60]
// The last engine status other than 0 and "key not found" that a database
// step met; the pipeline clears it for each file and logs it.
inline uint16_t LastIsamError = 0;

}  // namespace wildcat

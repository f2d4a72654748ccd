#pragma once
// Process-global values the board's files give the run: the node number of
// this node and the board's name from MakeWild.Dat.
#include <cstdint>
#include <string>

namespace wildcat {

inline uint16_t NodeNumber = 0;
inline std::string BbsName;  // string[30]

}  // namespace wildcat

#pragma once
// The board node's activity file, beside MakeWild.Dat.
#include <string>

namespace status {

// Directory of MakeWild.Dat + "ACTIVITY." + the node number as three digits
// (node 1 -> ACTIVITY.001); no directory when MakeWild.Dat was not found.
std::string ActivityFileName();

}  // namespace status

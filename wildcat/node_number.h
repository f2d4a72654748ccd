#pragma once
// The node number of this node and its work directory, and the automatic
// node numbers of AUTONODE.DAT.
#include <cstdint>
#include <string>

namespace wildcat {

// -N switch, else WCNODEID (its first 3 characters, when they are a number),
// else DefaultNode of MakeWild.Dat. Also kept as NodeNumber.
uint16_t GetNodeNumber();

// The node's work directory beside MakeWild.Dat, ending in "\":
// C:\WC\MakeWild.Dat and node 3 give C:\WC\wcwork\node3\.
std::string NodeWorkDir();

// Takes the first free node of AUTONODE.DAT (the last one when none is
// free) and marks it in use; 0 when the file cannot be opened or is empty.
uint16_t AllocateAutoNode();

// Marks the node free again, when this run took a node at all.
void ReleaseAutoNode(uint16_t node);

}  // namespace wildcat

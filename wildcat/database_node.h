#pragma once
// Starting the record engine for this node before a database update.

namespace wildcat {

// Determines the node number (from AUTONODE.DAT when the board takes node
// numbers from there and none is known yet, else GetNodeNumber), keeps it
// as DefaultNode for the rest of the run and starts the engine with the
// board's network type, eight page buffers and no memory kept free.
// False when there is no node number (logged) or the engine did not start
// (its status tells why).
bool StartDatabaseNode();

}  // namespace wildcat

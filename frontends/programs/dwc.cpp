// DWC.EXE: the board's DWC archiver. No tool on this system reads or writes
// DWC archives, so every command ends with a message and a failure code.

#include "frontends/lib/front_end.h"

int main() { return toolkit::NotAvailable("DWC", "the DWC archiver"); }

// ICE.EXE: the board's ICE archiver. No tool on this system reads or writes
// ICE archives, so every command ends with a message and a failure code.

#include "frontends/lib/front_end.h"

int main() { return toolkit::NotAvailable("ICE", "the ICE archiver"); }

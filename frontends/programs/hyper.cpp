// HYPER.EXE: the board's HYP archiver. No tool on this system reads or writes
// HYP archives, so every command ends with a message and a failure code.

#include "frontends/lib/front_end.h"

int main() { return toolkit::NotAvailable("HYPER", "the HYP archiver"); }

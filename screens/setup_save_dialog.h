#pragma once
// The dialog that ends the setup: Esc leaves the record unstored,
// Ctrl-Enter stores it in the running executable. Nothing else closes it.
#include "ui/help_request.h"

namespace screens {

// Runs the dialog and returns the command that closed it: ui::Command::Quit
// (4) or ui::Command::Done (47, the record was stored).
int RunSaveDialog(const ui::HelpProc& help);

}  // namespace screens

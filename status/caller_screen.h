#pragma once
// The caller's full copy of the status window, drawn at the start of each
// top-level file.
namespace status {

// Sends the window to the online caller and waits until it has gone out.
// Does nothing while no caller link is active.
void ShowCallerScreen();

}  // namespace status

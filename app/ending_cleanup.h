#pragma once
// What every ending of a run (a termination signal, a fatal error, a crash,
// as well as the normal end, Esc and the minute timer) leaves in order
// before the exit handler reports the verdict: an upload that was set aside
// for packing is back under its own name, and no work directory of the run
// is left on the work drive.
namespace app {

// Installed once at start, after the exit handler and before the runner's
// clean-up: it runs once the child programs are ended and before the exit
// handler.
void InstallEndingCleanup();

}  // namespace app

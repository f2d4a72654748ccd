#pragma once
// The end of every run, however it comes (normal end, Esc, the minute
// timer, a fatal error, a termination signal): tells the board whether the
// upload passed, waits the configured delay, writes the totals, closes the
// board's files and the log, and after an unexpected fatal error shows the
// fault window and lets the process end quietly with exit code 0.
namespace app {

// Installed once at start in front of the exit routines added before it.
void InstallExitHandler();

// The handler itself (the exit chain calls it).
void ExitHandler();

// The rows the fault window writes inside its frame.
constexpr int FaultWindowRows = 13;

}  // namespace app

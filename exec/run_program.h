#pragma once
// The one way the processing steps run an external program. The child runs
// as its own process with an empty standard input; its console output is
// drawn into the child window (rows 11-25) while it runs, so the status area
// above stays in view. The time spent goes into ExternalSeconds.
#include <cstdint>
#include <string_view>

namespace exec {

// 1 when the last RunProgram found no program to run, else 0. Only
// RunProgram sets it.
extern const uint16_t& ProgramNotFound;

// ProgramNotFound back to 0, as at program start (tests run many runs).
void ResetProgramNotFound();

// The exit status of the last child that ran: the exit code in the low byte,
// the termination type in the high byte. Until a child has run it is 0; a
// program that was not found leaves it as it was.
uint16_t LastExitStatus();

// Termination types (the high byte of LastExitStatus).
constexpr uint8_t EndedNormally = 0;
// Ended by a signal: the low byte is 128 + the signal's number, so a step
// that looks at the exit code alone sees a failure too.
constexpr uint8_t EndedBySignal = 1;
// Stopped when it ran past the time limit: the low byte is 128 + SIGKILL.
constexpr uint8_t EndedByTimeLimit = 2;
// Found but could not be started: the low byte is the DOS error code.
constexpr uint8_t NotStarted = 4;

// Seconds a child may run before it is stopped: VELTRANE_CHILD_TIMEOUT when
// it holds a positive whole number (at most a day), else 600. Some tools
// loop for ever on a prompt when their input is empty.
constexpr int DefaultChildTimeLimit = 600;
int ChildTimeLimitSeconds();

// Runs the program (a file name with extension, as configured) with the
// command tail. Not found: status and log line program + " not found!" and
// ProgramNotFound = 1. Otherwise ProgramNotFound = 0 afterwards and
// LastExitStatus tells how the child ended.
void RunProgram(std::string_view program, std::string_view arguments);

// The runner's clean-up, installed once at start: a child that still runs
// when the program ends (a fatal error, a termination signal) is ended with
// it instead of running on unattended.
void InstallRunnerCleanup();

}  // namespace exec

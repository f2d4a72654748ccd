/*
 * Runs one external program for the processing steps and records how it ended. RunProgram looks
 * the name up with FindProgram and suspends the caller link around the run. It times the run into
 * the statistics, draws the child's output through RunInWindow, and stores the outcome in
 * ExitStatus. ExitStatus and programNotFound are file-level state read through LastExitStatus and
 * ProgramNotFound.
 */
#include "exec/run_program.h"

#include <csignal>
#include <cstdlib>
#include <string>

#include "exec/child_output_decoder.h"
#include "exec/child_window.h"
#include "exec/command_tail.h"
#include "exec/program_search.h"
#include "platform/child_process.h"
#include "platform/clock.h"
#include "platform/exit_path.h"
#include "platform/screen.h"
#include "status/caller_link.h"
#include "status/log_file.h"
#include "status/statistics.h"
#include "status/status_screen.h"

namespace exec {

namespace {

uint16_t ExitStatus = 0;

// The DOS execute service's memory error keeps its message; every other
// reason a found program did not start is named with its code.
constexpr uint16_t InsufficientMemory = 8;

// A day, the longest span the board's timers know.
constexpr int LongestChildTimeLimit = 86400;

// Packs the type into the high byte and the low byte of the code. For example, type 1 with signal
// 15 gives 0x0100 | 143 = 0x018F.
uint16_t Status(uint8_t type, int low) {
  return static_cast<uint16_t>((type << 8) | (low & 0xFF));
}

uint16_t SignalStatus(uint8_t type, int signal) { return Status(type, 128 + signal); }

void ReportNotStarted(std::string_view program, uint16_t code) {
  if (code == InsufficientMemory)
    status::ShowStatus(status::Step::Message, "Insufficient Memory!");
  else
    status::ShowStatus(status::Step::Message, "Cannot run " + std::string(program) + "! Dos Error: " + std::to_string(code));
  status::WriteLog("#### " + status::LastStatusText);
}

void ReportTimeLimit(std::string_view program, int seconds) {
  const std::string text = std::string(program) + " stopped after " + std::to_string(seconds) + " seconds";
  status::ShowStatus(status::Step::Message, text);
  status::WriteLog("#### " + text);
}

// Runs the found program with its output drawn into the child window.
platform::ChildOutcome RunInWindow(const std::string& hostPath, std::string_view arguments, int limit) {
  ChildWindow& window = ConsoleChildWindow();
  window.TakeCursor();
  ChildOutputDecoder decoder;
  platform::Screen& console = platform::Console();
  const platform::ChildOutcome outcome =
      platform::RunChild(hostPath, HostArguments(arguments), limit, [&](std::string_view bytes) {
        window.Write(decoder.Decode(bytes));
        window.GiveCursor();
        console.Present();
      });
  // Done once more after the run for a child that printed nothing.
  window.GiveCursor();
  console.Present();
  return outcome;
}

}  // namespace

uint16_t LastExitStatus() { return ExitStatus; }

int ChildTimeLimitSeconds() {
  const char* text = std::getenv("VELTRANE_CHILD_TIMEOUT");
  if (text == nullptr || *text == '\0') return DefaultChildTimeLimit;
  char* end = nullptr;
  const long seconds = std::strtol(text, &end, 10);
  // Trailing text ("30s"), zero or a negative number gives the default. 90000 is cut to 86400.
  if (*end != '\0' || seconds <= 0) return DefaultChildTimeLimit;
  return seconds > LongestChildTimeLimit ? LongestChildTimeLimit : static_cast<int>(seconds);
}

namespace {
uint16_t programNotFound = 0;
}  // namespace

// Callers get a read-only view; only this file changes the value.
const uint16_t& ProgramNotFound = programNotFound;

void ResetProgramNotFound() { programNotFound = 0; }

void RunProgram(std::string_view program, std::string_view arguments) {
  std::string hostPath;
  if (!FindProgram(program, ProgramFolders(), hostPath)) {
    const std::string text = std::string(program) + " not found!";
    status::ShowStatus(status::Step::Message, text);
    status::WriteLog(text);
    programNotFound = 1;
    return;
  }

  if (status::CallerLinkUp()) status::SuspendCallerLink();
  platform::EventTimer stopwatch;
  stopwatch.Start(platform::TicksPerDay);

  const int limit = ChildTimeLimitSeconds();
  const platform::ChildOutcome outcome = RunInWindow(hostPath, arguments, limit);
  if (outcome.startError != 0) {
    ExitStatus = Status(NotStarted, outcome.startError);
    ReportNotStarted(program, outcome.startError);
  } else if (outcome.timedOut) {
    // A timed-out child that reports no signal is recorded with SIGKILL's number.
    ExitStatus = SignalStatus(EndedByTimeLimit, outcome.signalled ? outcome.signal : SIGKILL);
    ReportTimeLimit(program, limit);
  } else if (outcome.signalled) {
    ExitStatus = SignalStatus(EndedBySignal, outcome.signal);
  } else {
    ExitStatus = Status(EndedNormally, outcome.exitCode);
  }

  status::AddExternalSeconds(stopwatch.ElapsedSeconds());
  if (status::CallerLinkUp()) status::ResumeCallerLink();
  // Cleared on every found program, whatever its outcome, including a failed start.
  programNotFound = 0;
  // A termination signal stopped the child: the run ends here.
  platform::CheckTermination();
}

void InstallRunnerCleanup() {
  // The child is stopped both on normal exit and on the terminal-restore path.
  platform::AddExitRoutine(platform::StopRunningChild);
  platform::AddTerminalRestore(platform::StopRunningChild);
}

}  // namespace exec

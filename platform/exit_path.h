#pragma once
// The one way out of the process: a chain of exit routines, like a DOS
// program's exit procedure chain. The routines run in reverse order of adding,
// each once, however the process ends:
//   - normal end (return from main, std::exit): reason Normal, the exit code
//     is the status given;
//   - Halt(code): reason Halt;
//   - a crash signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, handled on an
//     alternate stack): reason Crash, an unexpected fatal error with the
//     error code of the DOS runtime (200 division by zero, 207 floating point
//     fault, 215 arithmetic overflow, 216 for every other fault) and the
//     faulting code address;
//   - an exception nobody caught: reason Exception, a fatal error with code
//     203 for an exhausted heap and 217 for every other exception, whose
//     what() text is kept as the detail;
//   - SIGTERM, SIGHUP, SIGINT: reason Signal, like a break at the console:
//     exit code 255 and the signal number kept; no fatal error.
// Routines read ExitInfo() and may change it: the exit code the process ends
// with, and the fatal error (cleared, the process ends quietly; still set, a
// line "Runtime error N at S:O." goes to standard error). A routine may call
// Halt: that sets the exit code and goes on with the rest of the chain. A
// crash, an escaping exception or a second termination signal inside the
// chain ends the process at once. Terminal modes come back on every path.
//
// The location is the fault address as two decimal numbers joined by ":"
// (the address divided by 65536, and its remainder), the way the board's
// logs show a program address; `address` and `detail` hold it in full.
#include <signal.h>

#include <cstdint>
#include <functional>

namespace platform {

enum class ExitReason { Normal, Halt, Signal, Crash, Exception };

struct FatalError {
  bool fatal = false;
  int errorCode = 0;
  uint64_t address = 0;      // faulting code address; 0 for an exception
  char location[32] = "";    // "S:O", both decimal
  char detail[160] = "";     // hex address and signal, or the exception's text
};

struct ExitState {
  ExitReason reason = ExitReason::Normal;
  int exitCode = 0;
  int signal = 0;  // the signal that ended the run (Signal and Crash)
  FatalError error;
  bool running = false;  // the chain has begun
};

// The exit state the chain's routines read and change.
ExitState& ExitInfo();
void ClearFatalError();

// Installs the handlers (normal end, signals, uncaught exceptions). Done by
// the first AddExitRoutine or AddTerminalRestore; harmless to repeat.
void InstallExitPath();

// Adds a routine in front of the chain: it runs before every routine added
// earlier.
void AddExitRoutine(std::function<void()> routine);

// A function that puts the terminal back; run after the chain and also when
// the process ends at once. Must be safe inside a signal handler.
void AddTerminalRestore(void (*restore)());

// Ends the process with this exit code through the chain.
[[noreturn]] void Halt(int code);

// Ends the run as a fatal error the program found itself (a read error in a
// list it must have whole, say): reason Halt, the exit code and error code
// `errorCode`, the detail text, and the location of `address`, the code
// that found it (the caller's return address), as a crash has its own.
[[noreturn]] void FatalHalt(int errorCode, const char* detail, const void* address);

// Deferred termination: from now on SIGTERM, SIGHUP and SIGINT only note the
// signal, and the program ends through the chain at its next polling point
// (CheckTermination), outside the signal handler, where the chain may write
// files safely. When no polling point comes within graceSeconds, or a second
// signal arrives first, the chain runs from the handler as before.
void DeferTerminationSignals(int graceSeconds);
// A deferred termination signal is waiting to be acted on.
bool TerminationRequested();
// At a polling point: ends the run through the chain (reason Signal, exit
// code 255) when a termination signal is waiting; otherwise returns.
void CheckTermination();
// Adds the termination signals to a set: a wait blocks them from its look
// at TerminationRequested until its ppoll opens them, so none slips in
// between.
void AddTerminationSignals(sigset_t& set);

// The error code the DOS runtime gives a crash signal (see above).
int CrashErrorCode(int signal, int signalCode);

}  // namespace platform

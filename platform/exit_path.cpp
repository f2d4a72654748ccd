#include "platform/exit_path.h"

#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <vector>

namespace platform {

namespace {

// The process-global exit chain and what its routines read.
ExitState state;
std::vector<std::function<void()>> routines;
std::array<void (*)(), 8> restores{};
size_t restoreCount = 0;
bool installed = false;
bool haltRequested = false;
// Deferred termination: the grace in seconds (0 = not deferred) and the
// signal waiting for the next polling point.
int deferGraceSeconds = 0;
volatile sig_atomic_t pendingSignal = 0;

constexpr int TerminationSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int CrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr int BreakExitCode = 255;

// Text helpers that allocate nothing, for use inside signal handlers.
void Append(char* buf, size_t size, const char* text) {
  size_t len = std::strlen(buf);
  while (*text && len + 1 < size) buf[len++] = *text++;
  buf[len] = '\0';
}

void AppendNumber(char* buf, size_t size, uint64_t value, unsigned base) {
  char digits[24];
  int n = 0;
  do {
    digits[n++] = "0123456789abcdef"[value % base];
    value /= base;
  } while (value != 0);
  char text[24];
  for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
  text[n] = '\0';
  Append(buf, size, text);
}

void WriteStderr(const char* text) {
  size_t len = std::strlen(text);
  while (len > 0) {
    const ssize_t n = ::write(STDERR_FILENO, text, len);
    if (n <= 0) return;
    text += n;
    len -= static_cast<size_t>(n);
  }
}

void RunRestores() {
  for (size_t i = 0; i < restoreCount; ++i) restores[i]();
}

// Ends the process now, skipping whatever of the chain is left.
[[noreturn]] void EndAtOnce(int code) {
  RunRestores();
  _exit(code & 0xFF);
}

void RunChain() {
  while (!routines.empty()) {
    std::function<void()> routine = std::move(routines.back());
    routines.pop_back();
    try {
      routine();
    } catch (...) {
      EndAtOnce(state.exitCode);
    }
  }
}

// A fatal error nobody cleared is reported the way the DOS runtime did.
void ReportFatalLeft() {
  if (!state.error.fatal) return;
  char line[96] = "Runtime error ";
  AppendNumber(line, sizeof line, static_cast<uint64_t>(state.error.errorCode), 10);
  Append(line, sizeof line, " at ");
  Append(line, sizeof line, state.error.location);
  Append(line, sizeof line, ".\n");
  WriteStderr(line);
}

// The rest of the chain, then the end of the process with ExitInfo's code.
[[noreturn]] void Finish() {
  RunChain();
  RunRestores();
  ReportFatalLeft();
  std::fflush(nullptr);
  _exit(state.exitCode & 0xFF);
}

void OnNormalExit(int status, void*) {
  if (state.running) return;
  state.running = true;
  ::alarm(0);  // a pending fallback has nothing left to do
  state.reason = haltRequested ? ExitReason::Halt : ExitReason::Normal;
  state.exitCode = status;
  RunChain();
  RunRestores();
  // A routine that changed the code or left a fatal error decides the end;
  // otherwise the C library finishes as usual (streams, destructors).
  if (state.exitCode != status || state.error.fatal) {
    ReportFatalLeft();
    std::fflush(nullptr);
    _exit(state.exitCode & 0xFF);
  }
}

void SetLocation(uint64_t address) {
  FatalError& e = state.error;
  e.address = address;
  e.location[0] = '\0';
  AppendNumber(e.location, sizeof e.location, address >> 16, 10);
  Append(e.location, sizeof e.location, ":");
  AppendNumber(e.location, sizeof e.location, address & 0xFFFF, 10);
}

uint64_t FaultAddress(const siginfo_t* info, const void* context) {
#if defined(__x86_64__)
  if (context) return static_cast<uint64_t>(static_cast<const ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  if (context) return static_cast<uint64_t>(static_cast<const ucontext_t*>(context)->uc_mcontext.pc);
#else
  (void)context;
#endif
  return reinterpret_cast<uint64_t>(info ? info->si_addr : nullptr);
}

void OnCrash(int sig, siginfo_t* info, void* context) {
  const int code = CrashErrorCode(sig, info ? info->si_code : 0);
  if (state.running) EndAtOnce(code);
  state.running = true;
  state.reason = ExitReason::Crash;
  state.signal = sig;
  state.exitCode = code;
  FatalError& e = state.error;
  e.fatal = true;
  e.errorCode = code;
  SetLocation(FaultAddress(info, context));
  e.detail[0] = '\0';
  Append(e.detail, sizeof e.detail, "signal ");
  AppendNumber(e.detail, sizeof e.detail, static_cast<uint64_t>(sig), 10);
  Append(e.detail, sizeof e.detail, " at 0x");
  AppendNumber(e.detail, sizeof e.detail, e.address, 16);
  if (info && (sig == SIGSEGV || sig == SIGBUS)) {
    Append(e.detail, sizeof e.detail, ", data 0x");
    AppendNumber(e.detail, sizeof e.detail, reinterpret_cast<uint64_t>(info->si_addr), 16);
  }
  Finish();
}

void OnTermination(int sig) {
  // A second break while the chain runs (say, it hangs) ends at once.
  if (state.running) EndAtOnce(state.exitCode);
  // Deferred: note it and arm the fallback; a second signal does not wait.
  if (deferGraceSeconds > 0 && pendingSignal == 0) {
    pendingSignal = sig;
    ::alarm(static_cast<unsigned>(deferGraceSeconds));
    return;
  }
  state.running = true;
  state.reason = ExitReason::Signal;
  state.signal = sig;
  state.exitCode = BreakExitCode;
  Finish();
}

// The grace for a deferred termination ran out: end as without deferral.
void OnTerminationFallback(int) {
  if (state.running || pendingSignal == 0) return;
  const int sig = pendingSignal;
  deferGraceSeconds = 0;
  OnTermination(sig);
}

void OnTerminate() {
  if (state.running) EndAtOnce(state.exitCode);
  state.running = true;
  state.reason = ExitReason::Exception;
  FatalError& e = state.error;
  e.fatal = true;
  e.errorCode = 217;
  e.detail[0] = '\0';
  try {
    if (std::exception_ptr current = std::current_exception()) std::rethrow_exception(current);
    Append(e.detail, sizeof e.detail, "terminate called");
  } catch (const std::bad_alloc& ex) {
    e.errorCode = 203;
    Append(e.detail, sizeof e.detail, ex.what());
  } catch (const std::exception& ex) {
    Append(e.detail, sizeof e.detail, ex.what());
  } catch (...) {
    Append(e.detail, sizeof e.detail, "unknown exception");
  }
  SetLocation(0);
  state.exitCode = e.errorCode;
  Finish();
}

void InstallAltStack() {
  constexpr size_t size = 256 * 1024;  // room for the chain's own work
  static char* stack = new char[size];
  stack_t ss{};
  ss.ss_sp = stack;
  ss.ss_size = size;
  ss.ss_flags = 0;
  sigaltstack(&ss, nullptr);
}

}  // namespace

int CrashErrorCode(int sig, int signalCode) {
  if (sig == SIGFPE) {
    if (signalCode == FPE_INTDIV) return 200;
    if (signalCode == FPE_INTOVF) return 215;
    return 207;
  }
  return 216;
}

ExitState& ExitInfo() { return state; }

void ClearFatalError() { state.error = FatalError{}; }

void InstallExitPath() {
  if (installed) return;
  installed = true;
  routines.reserve(16);
  on_exit(OnNormalExit, nullptr);
  std::set_terminate(OnTerminate);
  InstallAltStack();

  struct sigaction crash{};
  crash.sa_sigaction = OnCrash;
  // NODEFER: a fault inside the chain reaches the handler again, which then
  // ends the process at once instead of the kernel killing it.
  crash.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  sigemptyset(&crash.sa_mask);
  for (int sig : CrashSignals) sigaction(sig, &crash, nullptr);

  struct sigaction term{};
  term.sa_handler = OnTermination;
  term.sa_flags = SA_ONSTACK | SA_NODEFER;
  sigemptyset(&term.sa_mask);
  for (int sig : TerminationSignals) sigaction(sig, &term, nullptr);
}

void AddExitRoutine(std::function<void()> routine) {
  InstallExitPath();
  routines.push_back(std::move(routine));
}

void AddTerminalRestore(void (*restore)()) {
  InstallExitPath();
  for (size_t i = 0; i < restoreCount; ++i)
    if (restores[i] == restore) return;
  if (restoreCount < restores.size()) restores[restoreCount++] = restore;
}

void DeferTerminationSignals(int graceSeconds) {
  InstallExitPath();
  struct sigaction fallback{};
  fallback.sa_handler = OnTerminationFallback;
  fallback.sa_flags = SA_ONSTACK | SA_NODEFER;
  sigemptyset(&fallback.sa_mask);
  sigaction(SIGALRM, &fallback, nullptr);
  deferGraceSeconds = graceSeconds > 0 ? graceSeconds : 1;
}

bool TerminationRequested() { return pendingSignal != 0; }

void AddTerminationSignals(sigset_t& set) {
  for (int sig : TerminationSignals) sigaddset(&set, sig);
}

void CheckTermination() {
  if (pendingSignal == 0 || state.running) return;
  ::alarm(0);
  state.running = true;
  state.reason = ExitReason::Signal;
  state.signal = pendingSignal;
  state.exitCode = BreakExitCode;
  Finish();
}

[[noreturn]] void Halt(int code) {
  if (state.running) {
    // Inside the chain: the new code holds, and the rest of the chain runs.
    state.exitCode = code;
    Finish();
  }
  InstallExitPath();
  haltRequested = true;
  std::exit(code);
}

[[noreturn]] void FatalHalt(int errorCode, const char* detail, const void* address) {
  FatalError& e = state.error;
  e = FatalError{};
  e.fatal = true;
  e.errorCode = errorCode;
  SetLocation(reinterpret_cast<uint64_t>(address));
  Append(e.detail, sizeof e.detail, detail);
  Halt(errorCode);
}

}  // namespace platform

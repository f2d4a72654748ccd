/*
 * Checks the exit path from outside: each test forks a child that registers a terminal-restore
 * routine and two exit routines, runs optional setup, then ends by exit, Halt, a signal, a fault
 * or an exception. Each routine appends a line describing ExitInfo() to a record file, and the
 * child's standard error goes to a second file. The parent waits, reads both files, deletes them
 * and compares their text and the exit status with what each way of ending must produce.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/exit_path.h"

namespace {

using platform::ExitInfo;
using platform::ExitReason;

const char* ReasonName(ExitReason r) {
  switch (r) {
    case ExitReason::Normal: return "Normal";
    case ExitReason::Halt: return "Halt";
    case ExitReason::Signal: return "Signal";
    case ExitReason::Crash: return "Crash";
    case ExitReason::Exception: return "Exception";
  }
  return "?";
}

// The child's record of the chain: one line per routine run.
int recordFd = -1;

// A failed write ends the child with status 99, so a lost record line shows up as a wrong exit
// status.
void Record(const std::string& line) {
  const std::string text = line + "\n";
  if (write(recordFd, text.data(), text.size()) < 0) _exit(99);
}

void RecordRestore() { Record("restore"); }

// Example line: "second Halt code=20 signal=0"; the fatal part is added only while a fatal error
// is set.
std::string StateLine(const char* who) {
  const platform::ExitState& s = ExitInfo();
  std::ostringstream line;
  line << who << " " << ReasonName(s.reason) << " code=" << s.exitCode << " signal=" << s.signal;
  if (s.error.fatal) line << " fatal=" << s.error.errorCode << " at=" << s.error.location << " [" << s.error.detail << "]";
  return line.str();
}

struct Outcome {
  int status = 0;
  std::string record;  // what the routines wrote
  std::string err;     // the child's standard error
};

// Forks a child that adds routines "first" and "second" (so "second" runs
// first), runs `setup` to add more, then ends through `end`.
Outcome RunChild(const std::function<void()>& setup, const std::function<void()>& end) {
  // The test name and pid keep the file names of different tests and runs apart.
  const std::string base = testing::TempDir() + "exit_" +
                           testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                           std::to_string(getpid());
  const std::string recordPath = base + ".rec", errPath = base + ".err";
  const pid_t pid = fork();
  if (pid == 0) {
    // Both files are opened in the child only, and standard error is redirected before any routine
    // is added, so the runtime's own error line lands in the error file.
    recordFd = open(recordPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(errFd, STDERR_FILENO);
    platform::AddTerminalRestore(RecordRestore);
    platform::AddExitRoutine([] { Record(StateLine("first")); });
    platform::AddExitRoutine([] { Record(StateLine("second")); });
    setup();
    // Nothing may escape back into the test runner's own handling.
    [&end]() noexcept { end(); }();
    _exit(98);  // the end did not end the process
  }
  Outcome o;
  // If fork fails the outcome stays empty with status 0, which makes the comparisons fail.
  if (pid < 0) return o;
  waitpid(pid, &o.status, 0);
  std::ifstream rec(recordPath), err(errPath);
  std::stringstream r, e;
  r << rec.rdbuf();
  e << err.rdbuf();
  o.record = r.str();
  o.err = e.str();
  unlink(recordPath.c_str());
  unlink(errPath.c_str());
  return o;
}

// A child killed by a signal gives the negated signal number, e.g. -11, so it cannot be mistaken
// for exit code 216.
int ExitStatus(const Outcome& o) { return WIFEXITED(o.status) ? WEXITSTATUS(o.status) : -WTERMSIG(o.status); }

void NoSetup() {}

// The routines run last-added first, and the terminal restore runs after them.
TEST(ExitPath, NormalEndRunsTheChainOnceInReverseOrder) {
  const Outcome o = RunChild(NoSetup, [] { std::exit(3); });
  EXPECT_EQ(o.record, "second Normal code=3 signal=0\nfirst Normal code=3 signal=0\nrestore\n");
  EXPECT_EQ(ExitStatus(o), 3);
  EXPECT_EQ(o.err, "");
}

TEST(ExitPath, HaltEndsWithItsCode) {
  const Outcome o = RunChild(NoSetup, [] { platform::Halt(20); });
  EXPECT_EQ(o.record, "second Halt code=20 signal=0\nfirst Halt code=20 signal=0\nrestore\n");
  EXPECT_EQ(ExitStatus(o), 20);
}

// The routine added in setup runs before "second", so both recording routines already see code 7.
TEST(ExitPath, RoutineMayChangeTheExitCode) {
  const Outcome o = RunChild([] { platform::AddExitRoutine([] { ExitInfo().exitCode = 7; }); },
                             [] { std::exit(0); });
  EXPECT_EQ(ExitStatus(o), 7);
  EXPECT_EQ(o.record, "second Normal code=7 signal=0\nfirst Normal code=7 signal=0\nrestore\n");
}

// Halt inside a routine does not return, yet the routines not yet run still run, with reason Halt
// and code 9.
TEST(ExitPath, HaltInsideTheChainGoesOnWithTheRestOfIt) {
  const Outcome o = RunChild(
      [] {
        platform::AddExitRoutine([] {
          Record("halting");
          platform::Halt(9);
          Record("never");  // NOLINT: Halt does not return
        });
      },
      [] { platform::Halt(1); });
  EXPECT_EQ(o.record, "halting\nsecond Halt code=9 signal=0\nfirst Halt code=9 signal=0\nrestore\n");
  EXPECT_EQ(ExitStatus(o), 9);
}

// Nothing clears a raised SIGSEGV, so it ends with 216 and the runtime error line on standard
// error.
TEST(ExitPath, CrashSignalIsAnUnexpectedFatalError) {
  const Outcome o = RunChild(NoSetup, [] { raise(SIGSEGV); });
  ASSERT_EQ(ExitStatus(o), 216) << o.err;
  EXPECT_NE(o.record.find("second Crash code=216 signal=11 fatal=216 at="), std::string::npos) << o.record;
  EXPECT_NE(o.record.find("[signal 11 at 0x"), std::string::npos) << o.record;
  EXPECT_TRUE(o.record.ends_with("restore\n"));
  // Nobody cleared the error: the runtime's own line tells of it.
  EXPECT_EQ(o.err.rfind("Runtime error 216 at ", 0), 0u) << o.err;
}

TEST(ExitPath, ErrorClearedByTheHandlerEndsQuietlyWithCodeZero) {
  const Outcome o = RunChild(
      [] {
        platform::AddExitRoutine([] {
          const platform::FatalError& e = ExitInfo().error;
          // The location is two decimal numbers joined by ":" and gives the address back.
          const std::string loc = e.location;
          const size_t colon = loc.find(':');
          const bool decimal = colon != std::string::npos && loc.find_first_not_of("0123456789:") == std::string::npos;
          // A location such as 4660:22136 stands for 4660 * 65536 + 22136 = 0x12345678.
          const bool matches = decimal && std::stoull(loc.substr(0, colon)) * 65536 + std::stoull(loc.substr(colon + 1)) == e.address;
          Record(std::string("location ") + (matches ? "ok" : "bad: " + loc) + " [" + e.detail + "]");
          platform::ClearFatalError();
          ExitInfo().exitCode = 0;
        });
      },
      [] {
        // A real fault, not a raised signal: a write to an unmapped page.
        // (Under AddressSanitizer the program's handler wins because it is
        // installed after the sanitizer's; allow_user_segv_handler is on by
        // default.) The address goes through a volatile so the compiler
        // cannot see the bad write coming.
        volatile uintptr_t where = 64;
        volatile int* p = reinterpret_cast<volatile int*>(where);
        *p = 1;
      });
  // The handler cleared the error and set code 0, so the routines that follow record no fatal part
  // and standard error stays empty; the detail names the faulting data address 64 as 0x40.
  EXPECT_EQ(ExitStatus(o), 0) << o.err;
  EXPECT_EQ(o.record.rfind("location ok [signal 11 at 0x", 0), 0u) << o.record;
  EXPECT_NE(o.record.find("second Crash code=0 signal=11\n"), std::string::npos) << o.record;
  EXPECT_NE(o.record.find(", data 0x40]"), std::string::npos) << o.record;
  EXPECT_EQ(o.err, "");
}

TEST(ExitPath, CrashCodesOfTheDosRuntime) {
  // Each signal and si_code maps to a DOS runtime code; a raised SIGFPE ends with 207.
  EXPECT_EQ(platform::CrashErrorCode(SIGFPE, FPE_INTDIV), 200);
  EXPECT_EQ(platform::CrashErrorCode(SIGFPE, FPE_INTOVF), 215);
  EXPECT_EQ(platform::CrashErrorCode(SIGFPE, FPE_FLTDIV), 207);
  EXPECT_EQ(platform::CrashErrorCode(SIGSEGV, SEGV_MAPERR), 216);
  EXPECT_EQ(platform::CrashErrorCode(SIGBUS, BUS_ADRERR), 216);
  EXPECT_EQ(platform::CrashErrorCode(SIGILL, ILL_ILLOPC), 216);
  const Outcome o = RunChild(NoSetup, [] { raise(SIGFPE); });
  EXPECT_EQ(ExitStatus(o), 207);
  EXPECT_NE(o.record.find("first Crash code=207 signal=8 fatal=207"), std::string::npos) << o.record;
}

// An uncaught exception is a fatal error with location 0:0 and the exception text; bad_alloc gets
// its own code, 203.
TEST(ExitPath, UncaughtExceptionIsAFatalErrorWithItsText) {
  const Outcome o = RunChild(NoSetup, [] { throw std::runtime_error("index page torn"); });
  EXPECT_EQ(ExitStatus(o), 217);
  EXPECT_EQ(o.record,
            "second Exception code=217 signal=0 fatal=217 at=0:0 [index page torn]\n"
            "first Exception code=217 signal=0 fatal=217 at=0:0 [index page torn]\nrestore\n");
  const Outcome heap = RunChild(NoSetup, [] { throw std::bad_alloc(); });
  EXPECT_EQ(ExitStatus(heap), 203);
}

TEST(ExitPath, FatalErrorFoundByTheProgramHasTheLocationOfItsCaller) {
  // 0x12345678: 4660 * 65536 + 22136.
  const Outcome o = RunChild(NoSetup, [] {
    // The location is the caller-given address split into two 16-bit halves, 0x1234 and 0x5678.
    platform::FatalHalt(100, "Reading V:\\VELTRANE.DEL: DOS error 30", reinterpret_cast<const void*>(0x12345678));
  });
  EXPECT_EQ(ExitStatus(o), 100);
  EXPECT_EQ(o.record,
            "second Halt code=100 signal=0 fatal=100 at=4660:22136 [Reading V:\\VELTRANE.DEL: DOS error 30]\n"
            "first Halt code=100 signal=0 fatal=100 at=4660:22136 [Reading V:\\VELTRANE.DEL: DOS error 30]\n"
            "restore\n");
  EXPECT_EQ(o.err, "Runtime error 100 at 4660:22136.\n");
}

TEST(ExitPath, TerminationSignalsEndLikeABreak) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    const Outcome o = RunChild(NoSetup, [sig] {
      // pause() holds the child so the only way out is the signal's handling; reaching _exit(98)
      // would show up as status 98.
      kill(getpid(), sig);
      pause();
    });
    const std::string s = std::to_string(sig);
    EXPECT_EQ(o.record, "second Signal code=255 signal=" + s + "\nfirst Signal code=255 signal=" + s + "\nrestore\n");
    EXPECT_EQ(ExitStatus(o), 255);
    EXPECT_EQ(o.err, "");
  }
}

// A crash inside a routine skips the routines still to run, but the terminal restore still runs
// and the status becomes 216.
TEST(ExitPath, CrashInsideTheChainEndsAtOnce) {
  const Outcome o = RunChild(
      [] {
        platform::AddExitRoutine([] {
          Record("crashing");
          raise(SIGSEGV);
        });
      },
      [] { platform::Halt(4); });
  EXPECT_EQ(o.record, "crashing\nrestore\n");
  EXPECT_EQ(ExitStatus(o), 216);
}

// An exception out of a routine also skips the rest of the chain, and the exit code given to
// std::exit stays 5.
TEST(ExitPath, ExceptionOutOfARoutineEndsAtOnce) {
  const Outcome o = RunChild(
      [] { platform::AddExitRoutine([] { throw std::logic_error("late"); }); },
      [] { std::exit(5); });
  EXPECT_EQ(o.record, "restore\n");
  EXPECT_EQ(ExitStatus(o), 5);
}

}  // namespace

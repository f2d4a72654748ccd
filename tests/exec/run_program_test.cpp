// RunProgram with real child processes.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>

#include "exec/child_window.h"
#include "exec_fixture.h"

namespace {

using exec_test::ExecTest;
using exec_test::ScopedEnv;

// PATH puts the test's bin folder first and adds the system folders, so the scripts can use
// commands such as sleep. The old PATH is restored before the base TearDown.
class RunProgramTest : public ExecTest {
 protected:
  void SetUp() override {
    ExecTest::SetUp();
    // Programs are found in the test's own bin folder only.
    std::filesystem::create_directories(dir_ / "bin");
    path_.emplace("PATH", Host("bin") + ":/usr/bin:/bin");
  }
  void TearDown() override {
    path_.reset();
    ExecTest::TearDown();
  }
  std::string Row(int row) const { return std::string(platform::Console().RowText(row)); }
  std::string RowStart(int row, size_t n) const { return Row(row).substr(0, n); }
  // Marks the status area, so a test can see that a child left it alone.
  static void FillStatusArea() {
    // Rows 1 to 10 are filled with '#' in attribute 0x1E. The tests below expect child output to
    // begin at row 11.
    for (int row = 1; row <= 10; ++row) platform::Console().WriteText(row, 1, std::string(80, '#'), 0x1E);
  }
  // The ASSERTs return from this helper at the first cell that differs, so a failure reports only
  // one row and column.
  static void ExpectStatusAreaUntouched() {
    for (int row = 1; row <= 10; ++row)
      for (int col = 1; col <= 80; ++col) {
        const platform::Cell& cell = platform::Console().At(row, col);
        ASSERT_EQ(cell.ch, '#') << row << "," << col;
        ASSERT_EQ(cell.attr, 0x1E) << row << "," << col;
      }
  }

  std::optional<ScopedEnv> path_;
};

// A missing program sets ProgramNotFound to 1, and the next found program sets it back to 0. The
// log is captured after the not-found message, so the final comparison covers only the two runs
// that worked. The name pass.exe still finds PASS.EXE.
TEST_F(RunProgramTest, ExitCodeAndFlagAfterANormalRun) {
  Script("bin/FAIL.EXE", "exit 3\n");
  Script("bin/PASS.EXE", "exit 0\n");
  exec::RunProgram("NOSUCH.EXE", "");
  ASSERT_EQ(exec::ProgramNotFound, 1);
  const std::string logBefore = LogText();
  exec::RunProgram("FAIL.EXE", "");
  EXPECT_EQ(exec::ProgramNotFound, 0);
  EXPECT_EQ(exec::LastExitStatus(), 3);
  exec::RunProgram("pass.exe", "");
  EXPECT_EQ(exec::LastExitStatus(), 0);
  EXPECT_EQ(LogText(), logBefore);  // a run that works is not logged by the runner
}

// FAIL.EXE leaves exit status 7 behind, and the missing ARJ.EXE does not change it. The message
// appears at row 8 from column 40 and is logged with CRLF and without the "####" prefix that
// failures carry.
TEST_F(RunProgramTest, MissingProgramIsReportedAndRunsNothing) {
  Script("bin/FAIL.EXE", "exit 7\n");
  exec::RunProgram("FAIL.EXE", "");
  exec::RunProgram("ARJ.EXE", "x -y T:\\UP\\A.ARJ T:\\WORK\\1\\");
  EXPECT_EQ(exec::ProgramNotFound, 1);
  EXPECT_EQ(exec::LastExitStatus(), 7);  // still the previous child's
  EXPECT_EQ(status::LastStatusText, "ARJ.EXE not found!");
  EXPECT_EQ(Row(8).substr(39, 18), "ARJ.EXE not found!");
  EXPECT_EQ(LogText(), "ARJ.EXE not found!\r\n");
}

TEST_F(RunProgramTest, AFileThatIsNotExecutableIsNotFound) {
  // WriteFile sets no execute permission, so this script counts as missing.
  WriteFile("bin/TOOL.EXE", "#!/bin/sh\nexit 0\n");
  exec::RunProgram("TOOL.EXE", "");
  EXPECT_EQ(exec::ProgramNotFound, 1);
}

// Tab stops fall every 8 columns, so "c" lands at column 9. The backspace lets X overwrite c, and
// the carriage return lets J overwrite h. 80 zeros fill row 14 and "tail" wraps to row 15. The
// colour escapes are dropped, and é arrives as the single byte 0x82.
TEST_F(RunProgramTest, OutputIsDrawnInTheChildWindowOnly) {
  FillStatusArea();
  platform::Console().GotoXY(1, 1);
  Script("bin/CHATTY.EXE",
         "printf 'ab\\tc\\n'\n"
         "printf 'abc\\bX\\n'\n"
         "printf 'hello\\rJ\\n'\n"
         "printf '%080d%s\\n' 0 tail\n"
         "printf '\\033[1;31mRED\\033[0m caf\\303\\251\\n'\n");
  exec::RunProgram("CHATTY.EXE", "");
  EXPECT_EQ(exec::LastExitStatus(), 0);
  ExpectStatusAreaUntouched();
  EXPECT_EQ(RowStart(11, 10), "ab      c ");
  EXPECT_EQ(RowStart(12, 4), "abX ");
  EXPECT_EQ(RowStart(13, 6), "Jello ");
  EXPECT_EQ(Row(14), std::string(80, '0'));
  EXPECT_EQ(RowStart(15, 5), "tail ");
  EXPECT_EQ(RowStart(16, 9), "RED caf\x82 ");
  // The colour escape leaves the cell's attribute at the window's own attribute.
  EXPECT_EQ(platform::Console().At(16, 1).attr, exec::ChildWindowAttr);
  EXPECT_EQ(platform::Console().At(11, 4).attr, exec::ChildWindowAttr);  // a tab's blank
  // The screen cursor is left where the output ended.
  EXPECT_EQ(platform::Console().CursorRow(), 17);
  EXPECT_EQ(platform::Console().CursorCol(), 1);
}

// The window spans rows 11 to 25. After 40 lines and a final newline, rows 11 to 24 hold the 14
// lines LINE27 to LINE40, and row 25 is the blank cursor line, painted in the window attribute out
// to column 80.
TEST_F(RunProgramTest, ManyLinesScrollTheWindowNotTheScreen) {
  FillStatusArea();
  Script("bin/LINES.EXE", "i=1\nwhile [ $i -le 40 ]; do printf 'LINE%02d\\n' $i; i=$((i+1)); done\n");
  exec::RunProgram("LINES.EXE", "");
  ExpectStatusAreaUntouched();
  EXPECT_EQ(RowStart(11, 7), "LINE27 ");
  EXPECT_EQ(RowStart(24, 7), "LINE40 ");
  EXPECT_EQ(Row(25), std::string(80, ' '));
  EXPECT_EQ(platform::Console().At(25, 80).attr, exec::ChildWindowAttr);
}

TEST_F(RunProgramTest, OutputWrittenJustBeforeTheEndIsDrawn) {
  // A large burst and no pause before the exit: all of it must arrive.
  Script("bin/BURST.EXE", "i=1\nwhile [ $i -le 2000 ]; do echo \"burst line $i\"; i=$((i+1)); done\nprintf END\n");
  exec::RunProgram("BURST.EXE", "");
  EXPECT_EQ(RowStart(24, 16), "burst line 2000 ");
  EXPECT_EQ(RowStart(25, 4), "END ");
}

TEST_F(RunProgramTest, StandardInputIsEmpty) {
  // Standard input is empty, so read fails at once and the script prints EMPTY instead of waiting.
  Script("bin/ASK.EXE", "if read answer; then echo \"GOT $answer\"; else echo EMPTY; fi\n");
  exec::RunProgram("ASK.EXE", "");
  EXPECT_EQ(RowStart(11, 6), "EMPTY ");
}

TEST_F(RunProgramTest, ArgumentsArriveAsHostPathsWithoutAShell) {
  WriteFile("up/foo.zip", "PK");
  Script("bin/ARGS.EXE", "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" + Host("args.txt") + "'\n");
  exec::RunProgram("ARGS.EXE", "-do  T:\\UP\\FOO.ZIP T:\\WORK\\1\\ *.* -zT:\\BBS\\VELTRANE.CMT $(id) ;x");
  EXPECT_EQ(exec::LastExitStatus(), 0);
  EXPECT_EQ(ReadFile("args.txt"), "[-do]\n[" + Host("up/foo.zip") + "]\n[" + Host("WORK/1") + "/]\n[*.*]\n[-z" +
                                      Host("BBS/VELTRANE.CMT") + "]\n[$(id)]\n[;x]\n");
}

// The "w" mode opens the file without close-on-exec, and the child checks its own /proc fd entry
// for that descriptor.
TEST_F(RunProgramTest, TheChildInheritsNoOpenFiles) {
  // Opened without close-on-exec on purpose: the runner must not pass it on.
  std::FILE* held = std::fopen(Host("held.txt").c_str(), "w");
  ASSERT_NE(held, nullptr);
  const int fd = ::fileno(held);
  Script("bin/FDS.EXE", "if [ -e /proc/$$/fd/" + std::to_string(fd) + " ]; then echo OPEN; else echo CLOSED; fi\n");
  exec::RunProgram("FDS.EXE", "");
  std::fclose(held);
  EXPECT_EQ(RowStart(11, 7), "CLOSED ");
}

// SIGINT is ignored, SIGUSR1 is caught and SIGUSR2 is blocked in this process. The child's SigBlk
// and SigIgn masks must both read all zeros. All three settings are put back right after the run.
// The script reads /proc only through builtins; a pgrp and session equal to its own pid mark it as
// a leader.
TEST_F(RunProgramTest, TheChildStartsWithDefaultSignalsInASessionOfItsOwn) {
  // The program ignores, catches and blocks signals of its own; none of that
  // may reach the child, which leads a session and process group of its own.
  struct sigaction ignore {}, catcher {}, oldInt {}, oldUsr1 {};
  ignore.sa_handler = SIG_IGN;
  catcher.sa_handler = [](int) {};
  ::sigaction(SIGINT, &ignore, &oldInt);
  ::sigaction(SIGUSR1, &catcher, &oldUsr1);
  sigset_t block, oldMask;
  sigemptyset(&block);
  sigaddset(&block, SIGUSR2);
  ::sigprocmask(SIG_BLOCK, &block, &oldMask);
  Script("bin/SIGS.EXE",
         // Builtins only: the shell blocks signals around starting a command.
         "while read -r key value; do case $key in SigBlk:|SigIgn:) echo \"$key $value\";; esac; done "
         "< /proc/$$/status > '" + Host("signals.txt") + "'\n"
         "read -r pid comm state ppid pgrp session rest < /proc/$$/stat\n"
         "[ \"$pgrp\" = $$ ] && [ \"$session\" = $$ ] && echo LEADER > '" + Host("session.txt") + "'\n");
  exec::RunProgram("SIGS.EXE", "");
  ::sigprocmask(SIG_SETMASK, &oldMask, nullptr);
  ::sigaction(SIGUSR1, &oldUsr1, nullptr);
  ::sigaction(SIGINT, &oldInt, nullptr);
  EXPECT_EQ(exec::LastExitStatus(), 0);
  EXPECT_EQ(ReadFile("signals.txt"), "SigBlk: 0000000000000000\nSigIgn: 0000000000000000\n");
  EXPECT_EQ(ReadFile("session.txt"), "LEADER\n");
}

// The high byte holds EndedBySignal, and the low byte holds 128 plus the signal number, as a shell
// would report it.
TEST_F(RunProgramTest, AChildEndedByASignalFails) {
  Script("bin/CRASH.EXE", "kill -SEGV $$\nexit 0\n");
  exec::RunProgram("CRASH.EXE", "");
  EXPECT_EQ(exec::LastExitStatus() >> 8, exec::EndedBySignal);
  EXPECT_EQ(exec::LastExitStatus() & 0xFF, 128 + SIGSEGV);  // the exit code alone shows it too
  EXPECT_EQ(exec::ProgramNotFound, 0);
}

// The file is executable but cannot be started. The high byte holds NotStarted, the low byte is
// the error 11 shown in the message, and the log line carries the "####" prefix.
TEST_F(RunProgramTest, AProgramThatCannotStartFails) {
  Executable("bin/BAD.EXE", "MZ this is no program for this system\n");
  Script("bin/PASS.EXE", "exit 0\n");
  exec::RunProgram("PASS.EXE", "");
  exec::RunProgram("BAD.EXE", "");
  EXPECT_EQ(exec::ProgramNotFound, 0);
  EXPECT_EQ(exec::LastExitStatus() >> 8, exec::NotStarted);
  EXPECT_EQ(exec::LastExitStatus() & 0xFF, 11);  // invalid format
  EXPECT_EQ(status::LastStatusText, "Cannot run BAD.EXE! Dos Error: 11");
  EXPECT_EQ(LogText(), "#### Cannot run BAD.EXE! Dos Error: 11\r\n");
}

// With a limit of 1 second, the runner kills the script together with its background sleep. The
// low byte reads 128 plus SIGKILL, and ExternalSeconds still counts the time spent.
TEST_F(RunProgramTest, AChildPastTheTimeLimitIsStoppedWithItsGroup) {
  ScopedEnv limit("VELTRANE_CHILD_TIMEOUT", "1");
  Script("bin/HANG.EXE", "sleep 1000 &\necho $! > '" + Host("grandchild.pid") + "'\necho waiting\nwait\n");
  exec::RunProgram("HANG.EXE", "");
  EXPECT_EQ(exec::LastExitStatus() >> 8, exec::EndedByTimeLimit);
  EXPECT_EQ(exec::LastExitStatus() & 0xFF, 128 + SIGKILL);
  EXPECT_EQ(exec::ProgramNotFound, 0);
  EXPECT_EQ(RowStart(11, 8), "waiting ");
  EXPECT_EQ(status::LastStatusText, "HANG.EXE stopped after 1 seconds");
  EXPECT_EQ(LogText(), "#### HANG.EXE stopped after 1 seconds\r\n");
  EXPECT_GE(status::ExternalSeconds, 1);

  // The background process went too: gone, or a zombie waiting for init.
  std::ifstream pidFile(Host("grandchild.pid"));
  int pid = 0;
  ASSERT_TRUE(pidFile >> pid);
  // The test polls up to 100 times, 50 ms apart, until the grandchild's stat file is gone or shows
  // state Z. rfind(')') skips past a name that may itself contain parentheses.
  for (int tries = 0; tries < 100; ++tries) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) break;
    const size_t close = line.rfind(')');
    if (close != std::string::npos && line.substr(close + 2, 1) == "Z") break;
    ASSERT_LT(tries, 99) << "process " << pid << " still runs: " << line;
    ::usleep(50000);
  }
}

TEST(ChildTimeLimit, ComesFromTheEnvironment) {
  struct Case {
    const char* value;
    int seconds;
  } cases[] = {{"5", 5}, {"", 600}, {"0", 600}, {"-3", 600}, {"12x", 600}, {"ten", 600}, {"99999999", 86400}};
  for (const auto& c : cases) {
    ScopedEnv limit("VELTRANE_CHILD_TIMEOUT", c.value);
    EXPECT_EQ(exec::ChildTimeLimitSeconds(), c.seconds) << c.value;
  }
}

}  // namespace

// The program run as a child: run modes, drivers, the ways a run ends, and
// the exit handler's reports.
#include <signal.h>
#include <unistd.h>

#include <string>

#include "entry_fixture.h"

namespace entry_test {
namespace {

// Folder of the demonstration board's uploads on C:; tests build each upload path under it with
// UploadPath.
constexpr const char* Uploads = "C:\\WC\\FILES\\UPLOADS";
// The log line each test expects when an Esc typed on the terminal ends the run.
constexpr const char* EscAbort = "User aborted processing with [esc]!";

// Joins a name to Uploads with a backslash; a wildcard such as "*.ZIP" gives a directory spec
// instead of one file.
std::string UploadPath(const std::string& name) { return std::string(Uploads) + "\\" + name; }

// The seconds of the last "Total" column of the log's totals line.
int TotalSeconds(const std::string& log) {
  // Searches from the end, so a log holding several runs yields the latest run's totals; without a
  // header the result is -1.
  const size_t header = log.rfind(" Files  Processed");
  if (header == std::string::npos) return -1;
  // The figures are on the line after the header, and the log ends its lines with CR LF, so the
  // line is cut at the next '\r'.
  const size_t lineStart = log.find('\n', header) + 1;
  const std::string line = log.substr(lineStart, log.find('\r', lineStart) - lineStart);
  // The last colon splits minutes from seconds and the blank before it starts the minutes: a line
  // ending " 1:05" gives 1 * 60 + 5 = 65.
  const size_t colon = line.rfind(':');
  const size_t blank = line.rfind(' ', colon);
  return std::stoi(line.substr(blank + 1, colon - blank - 1)) * 60 + std::stoi(line.substr(colon + 1));
}

// Terminal output without its control sequences and blanks: the renderer
// moves the cursor over cells that are already blank.
std::string Squeezed(const std::string& output) {
  // Expected text is passed through the same function, so that text split by cursor moves or
  // padded with blanks still compares equal.
  std::string out;
  for (size_t i = 0; i < output.size(); ++i) {
    // An ESC '[' sequence runs up to a final byte between '@' and '~'; the inner loop stops on
    // that byte and the for loop's increment skips it, so "\x1b[2;5HA b" squeezes to "Ab".
    if (output[i] == '\x1b' && i + 1 < output.size() && output[i + 1] == '[') {
      i += 2;
      while (i < output.size() && !(output[i] >= '@' && output[i] <= '~')) ++i;
    } else if (output[i] != ' ') {
      out.push_back(output[i]);
    }
  }
  return out;
}

// Adds nothing to EntryTest; each test gets the fixture's fresh temporary board and its own stored
// configuration.
class RunTest : public EntryTest {};

// With no parameters the run screen appears; the trigger types Esc once "Command Keys" has been
// drawn.
TEST_F(RunTest, NoParametersShowsTheRunScreenAndEscThereProcessesNothing) {
  StoreConfig();
  MakeBoard();
  MakeZip(Host(UploadPath("GAME.ZIP")), {{"GAME.TXT", "a game\r\n"}});
  const ChildRun run = Run({}, {QuitRunScreen()});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(Contains(run.output, "Command Keys")) << run.output;
  const std::string log = Log();
  EXPECT_TRUE(Contains(log, "Veltrane  3.02 ")) << log;
  // Zero files in the totals, although GAME.ZIP lies in the uploads folder.
  EXPECT_TRUE(Contains(log, "    0           0")) << log;  // no file in the totals
  EXPECT_FALSE(Contains(log, "GAME.ZIP")) << log;
  EXPECT_TRUE(Contains(run.output, "Veltrane")) << "the status window is drawn";
}

TEST_F(RunTest, UploadRunEndToEnd) {
  StoreConfig();
  MakeBoard();
  // Read before the archive is written, so the comparison below shows what the run changed in the
  // record the demonstration board already holds.
  const auto before = StoredRecord("NEWGAME.ZIP");
  ASSERT_TRUE(before.has_value());
  MakeZip(Host(UploadPath("NEWGAME.ZIP")),
          {{"GAME.EXE", std::string(4000, 'G')}, {"FILE_ID.DIZ", "The best new game of the year\r\n"}});
  // Node 2 has a caller online: DOOR.SYS makes it an upload run.
  const ChildRun run = Run({"-N2", UploadPath("NEWGAME.ZIP")});
  EXPECT_EQ(run.exitCode, 0);

  const std::string log = Log();
  EXPECT_TRUE(Contains(log, "Veltrane  3.02 ")) << log;
  EXPECT_TRUE(Contains(log, "NEWGAME.ZIP OK! File Age: 0 day(s)")) << log;
  EXPECT_TRUE(Contains(log, "-Total- -------------Bytes------------- ------------Time----------")) << log;
  EXPECT_TRUE(Contains(log, "\r\n    1 ")) << log;
  EXPECT_FALSE(fs::exists(Host("C:\\WC\\WCWORK\\NODE2") / "SCANFILE.BAD"));

  const auto after = StoredRecord("NEWGAME.ZIP");
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(before->Description.Text(), "A new adventure game, upload by a caller");
  EXPECT_EQ(after->Description.Text(), "The best new game of the year");
  // The stored size must match the archive that was written, not the size the demonstration record
  // had before.
  EXPECT_EQ(after->FileSize, static_cast<int32_t>(fs::file_size(Host(UploadPath("NEWGAME.ZIP")))));
  EXPECT_EQ(after->FileFlags & wildcat::FlagFailed, 0);

  // The checker runs on Allfiles with the same drive map as the program, so that its DOS names
  // resolve; exit 0 means it found no fault.
  const std::string check = std::string(VELTRANE_BINARY_DIR) + "/fileblock_tool check '" +
                            (Host("C:\\WC") / "Allfiles").string() + "' >/dev/null 2>&1";
  const std::string withDrives = "VELTRANE_DRIVES='" + drives_ + "' " + check;
  EXPECT_EQ(std::system(withDrives.c_str()), 0) << "the database checker finds a fault";
}

// A failed delay of two seconds must show up in the run's total time.
TEST_F(RunTest, FailedUploadIsReportedInScanFileBadAfterTheFailedDelay) {
  config_.FailedDelaySeconds = 2;
  StoreConfig();
  MakeBoard();
  MakeZip(Host(UploadPath("INFECTED.ZIP")), {{"VIRUS.COM", TestSignatureText()}});
  const ChildRun run = Run({"-N2", UploadPath("INFECTED.ZIP")});
  EXPECT_EQ(run.exitCode, 0);
  // The line holds the bare file name without its folder, then CR LF.
  EXPECT_EQ(ReadText(Host("C:\\WC\\WCWORK\\NODE2") / "SCANFILE.BAD"), "INFECTED.ZIP did not pass scan!\r\n");
  // The totals are written after the delay, so the run took at least that.
  EXPECT_GE(TotalSeconds(Log()), 2) << Log();
}

// Both the event switch and a caller on node 2 are given; only the upload is processed, and the
// list is neither read nor erased.
TEST_F(RunTest, DoorSysWinsOverTheEventSwitch) {
  StoreConfig();
  MakeBoard();
  MakeZip(Host(UploadPath("NEWGAME.ZIP")), {{"GAME.TXT", "a game\r\n"}});
  MakeZip(Host(UploadPath("LISTED.ZIP")), {{"LISTED.TXT", "listed\r\n"}});
  WriteText(root_ / "bin" / "VELTRANE.LST", UploadPath("LISTED.ZIP") + "\r\n");
  const ChildRun run = Run({"-F", "-N2", UploadPath("NEWGAME.ZIP")});
  EXPECT_EQ(run.exitCode, 0);
  const std::string log = Log();
  EXPECT_TRUE(Contains(log, "NEWGAME.ZIP OK!")) << log;
  EXPECT_FALSE(Contains(log, "LISTED.ZIP")) << log;
  EXPECT_TRUE(fs::exists(root_ / "bin" / "VELTRANE.LST"));
}

// The list holds four lines: two real archives, a missing file and the uploads folder itself; the
// missing line and the folder line are skipped without ending the run.
TEST_F(RunTest, EventRunProcessesTheListSkipsMissingLinesAndErasesIt) {
  StoreConfig();
  MakeBoard();
  MakeZip(Host(UploadPath("FIRST.ZIP")), {{"ONE.TXT", "one\r\n"}});
  MakeZip(Host(UploadPath("SECOND.ZIP")), {{"TWO.TXT", "two\r\n"}});
  WriteText(root_ / "bin" / "VELTRANE.LST", UploadPath("FIRST.ZIP") + "\r\n" + UploadPath("GONE.ZIP") + "\r\n" +
                                                 std::string(Uploads) + "\r\n" + UploadPath("SECOND.ZIP") + "\r\n");
  const ChildRun run = Run({"-F"});
  EXPECT_EQ(run.exitCode, 0);
  const std::string log = Log();
  EXPECT_TRUE(Contains(log, "FIRST.ZIP OK!")) << log;
  EXPECT_TRUE(Contains(log, "SECOND.ZIP OK!")) << log;
  EXPECT_FALSE(Contains(log, "GONE.ZIP")) << log;
  EXPECT_FALSE(fs::exists(root_ / "bin" / "VELTRANE.LST"));
}

// A list named after -F does not make an event run here: the run screen appears and is quit, and
// MY.LST is left unread and in place.
TEST_F(RunTest, ListNamedWithoutEventSwitchIsNotProcessed) {
  StoreConfig();
  MakeBoard();
  MakeZip(Host(UploadPath("LISTED.ZIP")), {{"LISTED.TXT", "listed\r\n"}});
  WriteText(Host("C:\\WC") / "MY.LST", UploadPath("LISTED.ZIP") + "\r\n");
  const ChildRun run = Run({"-FMY.LST"}, {QuitRunScreen()});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_FALSE(Contains(Log(), "LISTED.ZIP")) << Log();
  EXPECT_TRUE(fs::exists(Host("C:\\WC") / "MY.LST"));
}

// With no VELTRANE.LST the event run still writes its totals and ends with 0.
TEST_F(RunTest, EventRunWithoutListProcessesNothing) {
  StoreConfig();
  MakeBoard();
  const ChildRun run = Run({"-F"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(Contains(Log(), "-Total-"));
}

// The fake PKUNZIP.EXE lies in the start folder C:\WC, so it is found before any real unpacker
// along PATH.
TEST_F(RunTest, EscBetweenListFilesEndsTheRunAndKeepsTheList) {
  StoreConfig();
  MakeBoard();
  WaitingTool("PKUNZIP.EXE");
  MakeZip(Host(UploadPath("FIRST.ZIP")), {{"ONE.TXT", "one\r\n"}});
  MakeZip(Host(UploadPath("SECOND.ZIP")), {{"TWO.TXT", "two\r\n"}});
  const std::string list = UploadPath("FIRST.ZIP") + "\r\n" + UploadPath("SECOND.ZIP") + "\r\n";
  WriteText(root_ / "bin" / "VELTRANE.LST", list);
  // While the first file's unpacker runs, Esc is typed; it is read before
  // the second file.
  const ChildRun run = Run({"-F"}, {{[this] { return ToolStarted(); },
                                     [this](pid_t, int terminal) {
                                       // Esc is written while the first unpacker still waits, and
                                       // only then is the tool released, so the key is pending
                                       // when the run checks before the second file.
                                       ASSERT_EQ(::write(terminal, "\x1b", 1), 1);
                                       ReleaseTool();
                                     }}});
  EXPECT_EQ(run.exitCode, 0);
  const std::string log = Log();
  // The first file was handed over (its unpacker failed), the second not.
  EXPECT_EQ(log.find("Extract Error: 1"), log.rfind("Extract Error: 1")) << log;
  EXPECT_TRUE(Contains(log, "Extract Error: 1")) << log;
  EXPECT_TRUE(Contains(log, EscAbort)) << log;
  EXPECT_TRUE(Contains(log, "-Total-")) << "the exit handler ran";
  // The list stays byte for byte as written, ready for the next event.
  EXPECT_EQ(ReadText(root_ / "bin" / "VELTRANE.LST"), list);
}

TEST_F(RunTest, EscInAnUploadRunStillReportsAnEarlierFailure) {
  StoreConfig();
  MakeBoard();
  WaitingTool("PKUNZIP.EXE");  // the unpacker fails: the upload fails
  MakeZip(Host(UploadPath("A.ZIP")), {{"ONE.TXT", "one\r\n"}});
  MakeZip(Host(UploadPath("B.ZIP")), {{"TWO.TXT", "two\r\n"}});
  const ChildRun run = Run({"-N2", UploadPath("*.ZIP")}, {{[this] { return ToolStarted(); },
                                                            [this](pid_t, int terminal) {
                                                              ASSERT_EQ(::write(terminal, "\x1b", 1), 1);
                                                              ReleaseTool();
                                                            }}});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(Contains(Log(), EscAbort)) << Log();
  // Only A.ZIP is named: the failure seen before Esc still reaches SCANFILE.BAD, and B.ZIP gets no
  // verdict.
  EXPECT_EQ(ReadText(Host("C:\\WC\\WCWORK\\NODE2") / "SCANFILE.BAD"), "A.ZIP did not pass scan!\r\n");
}

// -M0 arms a timer of zero minutes; an expired timer ends the run with exit code 20.
TEST_F(RunTest, MinuteTimerEndsTheRunWithCode20) {
  StoreConfig();
  MakeBoard();
  for (const char* name : {"A.ZIP", "B.ZIP", "C.ZIP"}) MakeZip(Host(UploadPath(name)), {{"X.TXT", "x\r\n"}});
  const std::string list = UploadPath("A.ZIP") + "\r\n" + UploadPath("B.ZIP") + "\r\n" + UploadPath("C.ZIP") + "\r\n";

  // The first upload's unpacker holds the run until the zero-minute timer
  // is surely over (it ends at the first clock tick after it was armed), so
  // the check before the next file always finds it expired.
  WaitingTool("PKUNZIP.EXE");
  // Builds a fresh trigger for each run; the trigger waits 150 ms after the tool starts and then
  // lets it end.
  const auto holdPastATick = [this] {
    return Trigger{[this] { return ToolStarted(); },
                   [this](pid_t, int) {
                     std::this_thread::sleep_for(std::chrono::milliseconds(150));
                     ReleaseTool();
                   }};
  };

  // The list driver logs the expiry; the list stays for the next event.
  WriteText(root_ / "bin" / "VELTRANE.LST", list);
  ChildRun run = Run({"-F", "-M0"}, {holdPastATick()});
  EXPECT_EQ(run.exitCode, 20);
  EXPECT_TRUE(Contains(Log(), "Minute Timer Expired!")) << Log();
  // The third file is never reached once the timer has expired.
  EXPECT_FALSE(Contains(Log(), "C.ZIP OK!")) << Log();
  EXPECT_TRUE(fs::exists(root_ / "bin" / "VELTRANE.LST"));

  // The directory driver ends without a log line.
  fs::remove(root_ / "bin" / "VELTRANE.LOG");
  fs::remove(root_ / "started");
  fs::remove(root_ / "go");
  run = Run({"-M0", UploadPath("*.ZIP")}, {holdPastATick()});
  EXPECT_EQ(run.exitCode, 20);
  // The directory driver writes no expiry line but still reaches the totals.
  EXPECT_FALSE(Contains(Log(), "Minute Timer Expired!")) << Log();
  EXPECT_TRUE(Contains(Log(), "-Total-")) << Log();
}

TEST_F(RunTest, SubDirectoriesAreVisitedAfterTheFilesOnlyWithTheSwitch) {
  StoreConfig();
  MakeBoard();
  MakeZip(Host(UploadPath("TOP.ZIP")), {{"T.TXT", "t\r\n"}});
  MakeZip(Host(UploadPath("INNER")) / "DEEP.ZIP", {{"D.TXT", "d\r\n"}});
  // Without -S the archive in INNER is not processed.
  ChildRun run = Run({UploadPath("*.ZIP")});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_FALSE(Contains(Log(), "DEEP.ZIP")) << Log();
  run = Run({"-S", UploadPath("*.ZIP")});
  // The log holds both runs, so rfind finds the second run's lines; TOP.ZIP must come before
  // DEEP.ZIP.
  const std::string log = Log();
  const size_t top = log.rfind("TOP.ZIP OK!");
  const size_t deep = log.rfind("DEEP.ZIP OK!");
  ASSERT_NE(deep, std::string::npos) << log;
  EXPECT_LT(top, deep) << log;
}

TEST_F(RunTest, TerminationSignalEndsThroughTheExitHandler) {
  StoreConfig();
  MakeBoard();
  WaitingTool("PKUNZIP.EXE");
  MakeZip(Host(UploadPath("A.ZIP")), {{"ONE.TXT", "one\r\n"}});
  // Filled in by the trigger, which captures it by reference, with the pid the fake unpacker
  // wrote.
  pid_t tool = 0;
  const ChildRun run = Run({"-N2", UploadPath("A.ZIP")}, {{[this] { return ToolStarted(); },
                                                            [&](pid_t pid, int) {
                                                              tool = ToolPid();
                                                              ::kill(pid, SIGTERM);
                                                            }}});
  // SIGTERM ends the run with exit code 255, after the exit handler has written the totals.
  EXPECT_EQ(run.exitCode, 255);
  EXPECT_TRUE(Contains(Log(), "-Total-")) << Log();
  // The upload was never checked: the board must not take it as passed.
  EXPECT_EQ(ReadText(Host("C:\\WC\\WCWORK\\NODE2") / "SCANFILE.BAD"), "A.ZIP did not pass scan!\r\n");
  // The work drive W: must be empty after the signal.
  EXPECT_TRUE(fs::is_empty(root_ / "w")) << "the work directory is left";
  // The unpacker did not run on after the program.
  ASSERT_GT(tool, 0);
  bool gone = false;
  // Polls for up to 200 × 25 ms, five seconds, until the unpacker's pid no longer takes signal 0
  // or a go marker exists.
  for (int i = 0; i < 200 && !gone; ++i) {
    gone = ::kill(tool, 0) != 0 || fs::exists(root_ / "go");
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  EXPECT_TRUE(gone);
}

TEST_F(RunTest, CrashShowsTheFaultWindowLogsItAndEndsWithZero) {
  StoreConfig();
  MakeBoard();
  WaitingTool("PKUNZIP.EXE");
  MakeZip(Host(UploadPath("A.ZIP")), {{"ONE.TXT", "one\r\n"}});
  const ChildRun run = Run({"-N2", UploadPath("A.ZIP")},
                           {{[this] { return ToolStarted(); }, [](pid_t pid, int) { ::kill(pid, SIGSEGV); }}});
  // The fault is caught: the child ends normally with 0 and is not reported as killed by a signal.
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.signal, 0);
  const std::string log = Log();
  EXPECT_TRUE(Contains(log, "#### Error Code    = 216 Address = ")) << log;
  EXPECT_TRUE(Contains(log, "-Total-")) << log;
  const std::string screen = Squeezed(run.output);
  EXPECT_TRUE(Contains(screen, Squeezed("A small problem has developed."))) << screen;
  EXPECT_TRUE(Contains(screen, Squeezed("Code    = 216"))) << screen;
  EXPECT_TRUE(Contains(screen, Squeezed("Thank you for your support!"))) << screen;
  // The raw output, not the squeezed screen, must not carry this text.
  EXPECT_FALSE(Contains(run.output, "Runtime error")) << run.output;
  EXPECT_EQ(ReadText(Host("C:\\WC\\WCWORK\\NODE2") / "SCANFILE.BAD"), "A.ZIP did not pass scan!\r\n");
  EXPECT_TRUE(fs::is_empty(root_ / "w")) << "the work directory is left";
}

TEST_F(RunTest, ListReadErrorIsAFatalErrorWithALocation) {
  // A delete list that is there but cannot be read: reading the process's
  // own memory from address 0 fails with an I/O error.
  config_.DelListFileName = "V:\\VELTRANE.DEL";
  StoreConfig();
  MakeBoard();
  // V: maps to the bin folder, so V:\VELTRANE.DEL opens this link; opening succeeds, but reading
  // from offset 0 fails with an I/O error.
  fs::create_symlink("/proc/self/mem", root_ / "bin" / "VELTRANE.DEL");
  MakeZip(Host(UploadPath("A.ZIP")), {{"ONE.TXT", "one\r\n"}});
  const ChildRun run = Run({"-N2", UploadPath("A.ZIP")});
  EXPECT_EQ(run.exitCode, 0);
  const std::string log = Log();
  const std::string head = "#### Error Code    = 100 Address = ";
  const size_t at = log.find(head);
  ASSERT_NE(at, std::string::npos) << log;
  const size_t from = at + head.size();
  // The location runs from after the header to the end of the log line.
  const std::string location = log.substr(from, log.find('\r', from) - from);
  const size_t colon = location.find(':');
  // The location must be digits on both sides of a colon, with nothing else in it.
  EXPECT_TRUE(colon != std::string::npos && colon > 0 && colon + 1 < location.size() &&
              location.find_first_not_of("0123456789:") == std::string::npos)
      << "location \"" << location << "\"";
  const std::string screen = Squeezed(run.output);
  // The screen's fault window shows the same location as the log line.
  EXPECT_TRUE(Contains(screen, Squeezed("Address = " + location))) << screen;
  EXPECT_TRUE(Contains(screen, Squeezed("Code    = 100"))) << screen;
  EXPECT_EQ(ReadText(Host("C:\\WC\\WCWORK\\NODE2") / "SCANFILE.BAD"), "A.ZIP did not pass scan!\r\n");
}

}  // namespace
}  // namespace entry_test

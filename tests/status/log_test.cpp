/*
 * Tests the log and list writers on a drive T: mapped to a host folder. The log holds a run's
 * lines in a buffer and writes them at close, or earlier in blocks of whole lines of at most 64
 * KiB, while AppendLine adds one line at a time to a list. Control bytes are masked in both.
 * Unwritable paths fail without creating folders. The totals block is checked with worked numbers,
 * and the activity file name comes from the MakeWild path and the node number. A scanner report is
 * split into log, activity list and status text.
 */
#include "state/node_state.h"
#include "state/run_state.h"
#include "status/activity_file.h"
#include "status/append_line.h"
#include "status/log_blocks.h"
#include "status/log_file.h"
#include "status/scan_report.h"
#include "status_fixture.h"

namespace {

using LogTest = status_test::StatusTest;

// The first header line: 73 carets, matched by the 73 underscores of TotalsTail that close each
// totals block.
const std::string Header1 = std::string(73, '^');
// The second header line, carrying the fixture's pinned clock of 9 December 1992, 19:45.
const std::string Header2 = "Veltrane  3.02 12/09/92 07:45 pm";
const std::string TotalsHead =
    "-Total- -------------Bytes------------- ------------Time----------\r\n"
    " Files  Processed     After Compression  External  Veltrane  Total\r\n";
const std::string TotalsTail = std::string(73, '_') + "\r\n";

// With LogFileName empty, OpenLog leaves LogOpen unset and the log writes leave the folder empty;
// AppendLine takes its own path, so it still creates the list.
TEST_F(LogTest, WithoutALogNameNothingIsLoggedButListsStillWork) {
  status::OpenLog();
  EXPECT_FALSE(state::HasState(state::LogOpen));
  status::WriteLogHeader();
  status::WriteLog("a line");
  status::WriteTotals();
  status::CloseLog();
  EXPECT_TRUE(std::filesystem::is_empty(hostDir_));

  status::AppendLine("T:\\VELTRANE.BAD", "still written");
  EXPECT_EQ(HostText("VELTRANE.BAD"), "still written\r\n");
}

// Nothing reaches the file before CloseLog; the header and lines then go after the existing
// content, and WriteLogIndented puts two spaces first.
TEST_F(LogTest, AppendsHeaderAndLinesToAnExistingLogOnClose) {
  WriteHost("VELTRANE.LOG", "an earlier run\r\n");
  config::Config.LogFileName = "T:\\VELTRANE.LOG";
  status::OpenLog();
  EXPECT_TRUE(state::HasState(state::LogOpen));
  EXPECT_EQ(status::LastIOResult, 0);
  status::WriteLogHeader();
  status::WriteLog(std::string(300, 'x'));  // a long line is not cut
  status::WriteLogIndented("Port: 2  Carrier detected!");
  EXPECT_EQ(HostText("VELTRANE.LOG"), "an earlier run\r\n") << "lines wait in the buffer";
  status::CloseLog();
  EXPECT_EQ(status::LastIOResult, 0);
  EXPECT_EQ(HostText("VELTRANE.LOG"), "an earlier run\r\n" + Header1 + "\r\n" + Header2 + "\r\n" +
                                          std::string(300, 'x') + "\r\n  Port: 2  Carrier detected!\r\n");
}

// A run's lines go out as one block at the end, so other nodes' blocks
// cannot come between them; a run that logs more than 64 KiB sends whole
// lines before that, never part of one.
TEST_F(LogTest, TheRunGoesOutAsOneBlockOfWholeLines) {
  // Each 998-byte line costs 1000 bytes with its CR LF, so 65 lines make 65000 bytes, under the
  // 65536-byte block; a 66th would make 66000, so the first 65 go out before it is buffered.
  config::Config.LogFileName = "T:\\NEW.LOG";
  status::OpenLog();
  const std::string line(998, 'y');  // 1000 bytes with CR LF
  for (int i = 0; i < 65; ++i) status::WriteLog(line);
  EXPECT_EQ(HostText("NEW.LOG").size(), 0u) << "65000 bytes are one block";
  status::WriteLog(line);  // 66000 bytes would not fit: the 65 whole lines go out
  EXPECT_EQ(HostText("NEW.LOG").size(), 65000u);
  // A 70000-byte line cannot fit any block, so the pending 66th line (1000 bytes) and this one
  // with CR LF (70002) go out at once: 66000 + 70002 bytes on disk.
  status::WriteLog(std::string(70000, 'L'));  // longer than a block: out at once, whole
  EXPECT_EQ(HostText("NEW.LOG").size(), 66000u + 70002u);
  status::WriteLog("last");
  status::CloseLog();
  std::string all;
  for (int i = 0; i < 66; ++i) all += line + "\r\n";
  EXPECT_EQ(HostText("NEW.LOG"), all + std::string(70000, 'L') + "\r\nlast\r\n");
}

// Texts from uploads (descriptions, member names, scanner lines) must not
// act on the terminal the sysop reads the log on, nor split a list's line.
TEST_F(LogTest, ControlCharactersNeverReachTheLogOrAList) {
  config::Config.LogFileName = "T:\\VELTRANE.LOG";
  status::OpenLog();
  // Every byte below 0x20, and 0x7F, becomes '?', the NUL included, while 0x80 and above pass
  // unchanged; WriteLog and AppendLine mask alike.
  const std::string hostile = std::string("\x1b[2JGAME\x07 ") + '\0' + "X\rY\nZ\t\x7f \x80\xB0\xFF";
  const std::string clean = "?[2JGAME? ?X?Y?Z?? \x80\xB0\xFF";  // the code page's high letters stay
  status::WriteLog(hostile);
  status::CloseLog();
  EXPECT_EQ(HostText("VELTRANE.LOG"), clean + "\r\n");
  status::AppendLine("T:\\ACTIVITY.001", hostile);
  EXPECT_EQ(HostText("ACTIVITY.001"), clean + "\r\n");
}

// A second OpenLog while the log is open keeps the buffered line, so both lines reach the file
// together at close.
TEST_F(LogTest, ReopeningTheLogKeepsWhatWasBuffered) {
  config::Config.LogFileName = "T:\\VELTRANE.LOG";
  status::OpenLog();
  status::WriteLog("before a serial error");
  status::OpenLog();
  status::WriteLog("after");
  status::CloseLog();
  EXPECT_EQ(HostText("VELTRANE.LOG"), "before a serial error\r\nafter\r\n");
}

// One path lies under a folder that does not exist and one names a folder. OpenLog still sets
// LogOpen and leaves a non-zero LastIOResult; NoteIOResult(0) clears it, so the later check sees
// the write's own failure.
TEST_F(LogTest, AnUnwritableLogStillCountsAsOpenAndFailsQuietly) {
  std::filesystem::create_directory(hostDir_ / "ADIR");
  for (const char* name : {"T:\\MISSING\\VELTRANE.LOG", "T:\\ADIR"}) {
    // Clears every run bit so that the previous case's LogOpen does not carry over into this one.
    state::ClearRunState(state::AllBits);
    config::Config.LogFileName = name;
    status::OpenLog();
    EXPECT_TRUE(state::HasState(state::LogOpen)) << name;
    EXPECT_NE(status::LastIOResult, 0) << name;
    status::NoteIOResult(0);
    status::WriteLogHeader();
    status::WriteLog("lost");
    EXPECT_NE(status::LastIOResult, 0) << name;
    status::CloseLog();
  }
  // Failed opens and writes never create the missing folder.
  EXPECT_FALSE(std::filesystem::exists(hostDir_ / "MISSING"));
}

// Worked numbers: 120000 bytes before and 100000 after give 20000 saved, 17 % (16.7 rounded).
// External time is 42 s of a 60 s run, so the program's own time is 60 - 42 = 18 s, shown as 0:42,
// 0:18 and 1:00.
TEST_F(LogTest, TotalsOfTheExampleRun) {
  config::Config.LogFileName = "T:\\VELTRANE.LOG";
  status::OpenLog();
  status::SetRunTotals(3, 120000, 100000, 42);
  AdvanceSeconds(60);
  status::WriteTotals();
  status::CloseLog();
  const std::string data = std::string(4, ' ') + "3" + std::string(6, ' ') + "120000" + std::string(4, ' ') +
                           "20000 saved 17 %  " + std::string(4, ' ') + "0:42" + std::string(6, ' ') + "0:18" +
                           std::string(5, ' ') + "1:00";
  EXPECT_EQ(HostText("VELTRANE.LOG"), TotalsHead + data + "\r\n" + TotalsTail);
}

// With zero files the change field is eighteen blanks, as ChangeText gives for a before count of
// 0, and the times still show the five elapsed seconds.
TEST_F(LogTest, TotalsOfARunThatProcessedNothing) {
  config::Config.LogFileName = "T:\\VELTRANE.LOG";
  status::OpenLog();
  AdvanceSeconds(5);
  status::WriteTotals();
  status::CloseLog();
  const std::string data = std::string(4, ' ') + "0" + std::string(11, ' ') + "0" + std::string(4, ' ') +
                           std::string(18, ' ') + std::string(4, ' ') + "0:00" + std::string(6, ' ') + "0:05" +
                           std::string(5, ' ') + "0:05";
  EXPECT_EQ(HostText("VELTRANE.LOG"), TotalsHead + data + "\r\n" + TotalsTail);
}

// Fields wider than their columns are written in full, not cut; 3 external seconds in a 2-second
// run leave an own time of -1, shown as 0:-1.
TEST_F(LogTest, TotalsWriteWideFieldsInFull) {
  config::Config.LogFileName = "T:\\VELTRANE.LOG";
  status::OpenLog();
  status::SetRunTotals(1234, 123456789, 123456789, 3);
  AdvanceSeconds(2);  // rounded child times may exceed the run
  status::WriteTotals();
  status::CloseLog();
  EXPECT_NE(HostText("VELTRANE.LOG").find("  1234     123456789    0 saved 0 %           0:03      0:-1     0:02\r\n"),
            std::string::npos);
}

// AppendLine creates the file on first use and ends each line with CR LF; long lines and long
// names are written whole.
TEST_F(LogTest, AppendLineCreatesThenAppendsDosLines) {
  status::AppendLine("T:\\LIST.DID", "first");
  EXPECT_EQ(status::LastIOResult, 0);
  status::AppendLine("T:\\LIST.DID", std::string(300, 'z'));  // a long path is not cut
  EXPECT_EQ(HostText("LIST.DID"), "first\r\n" + std::string(300, 'z') + "\r\n");

  // SCANFILE.BAD in a node folder deep enough that its path is over 79
  // characters: the board reads it there, not under a cut name.
  const std::string deep = std::string(40, 'D') + "/" + std::string(40, 'E');
  std::filesystem::create_directories(hostDir_ / deep);
  const std::string longName = "T:\\" + std::string(40, 'D') + "\\" + std::string(40, 'E') + "\\SCANFILE.BAD";
  status::AppendLine(longName, "VIRUS.ZIP did not pass scan!");
  EXPECT_EQ(HostText(deep + "/SCANFILE.BAD"), "VIRUS.ZIP did not pass scan!\r\n");

  // An empty file name is skipped without touching LastIOResult, while a missing folder sets it
  // non-zero and is not created.
  status::NoteIOResult(0);
  status::AppendLine("", "nowhere");
  EXPECT_EQ(status::LastIOResult, 0);

  status::AppendLine("T:\\MISSING\\LIST.BAD", "no folder");
  EXPECT_NE(status::LastIOResult, 0);
  EXPECT_FALSE(std::filesystem::exists(hostDir_ / "MISSING"));
}

// The activity file sits in the folder part of MakeWildPath, keeping any drive letter or trailing
// backslash as given, with the node number as a three-digit extension. Node 1000 wraps to 000, and
// an empty path gives a bare name.
TEST(ActivityFileName, DirectoryOfMakeWildAndThreeDigitNode) {
  // A plain TEST without the fixture, so it saves and restores Config itself.
  const config::ConfigRecord saved = config::Config;
  struct Case {
    const char* makeWild;
    uint16_t node;
    const char* name;
  };
  const Case cases[] = {
      {"C:\\WC\\MAKEWILD.DAT", 1, "C:\\WC\\ACTIVITY.001"},
      {"C:\\WC\\MAKEWILD.DAT", 12, "C:\\WC\\ACTIVITY.012"},
      {"C:\\WC\\MAKEWILD.DAT", 999, "C:\\WC\\ACTIVITY.999"},
      {"C:\\WC\\MAKEWILD.DAT", 1000, "C:\\WC\\ACTIVITY.000"},
      {"", 0, "ACTIVITY.000"},
      {"MAKEWILD.DAT", 5, "ACTIVITY.005"},
      {"C:\\MAKEWILD.DAT", 3, "C:\\ACTIVITY.003"},
      {"C:MAKEWILD.DAT", 3, "C:ACTIVITY.003"},
      {"C:\\WC\\", 7, "C:\\WC\\ACTIVITY.007"},
      {"C:", 2, "C:ACTIVITY.002"},
  };
  for (const auto& c : cases) {
    config::Config.MakeWildPath = c.makeWild;
    state::SetNodeNumber(c.node);
    EXPECT_EQ(status::ActivityFileName(), c.name) << c.makeWild << " node " << c.node;
  }
  state::SetNodeNumber(0);
  config::Config = saved;
}

// Node 2 and a MakeWildPath under T:\WC put the activity list at WC/ACTIVITY.002, and the log is
// opened so that findings can be read back after close.
class ScanReportTest : public status_test::StatusTest {
 protected:
  void SetUp() override {
    StatusTest::SetUp();
    std::filesystem::create_directory(hostDir_ / "WC");
    config::Config.MakeWildPath = "T:\\WC\\MAKEWILD.DAT";
    state::SetNodeNumber(2);
    config::Config.LogFileName = "T:\\VELTRANE.LOG";
    status::OpenLog();
  }
  std::string LogAfterClose() {
    status::CloseLog();
    return HostText("VELTRANE.LOG");
  }
};

// A line that begins with two spaces and Found is a finding. It is logged together with the file
// line before it and goes alone to the activity list. The last finding becomes LastStatusText, the
// step becomes Scan, and row 3 column 3 gets the mark byte. DOC.TXT, without a finding, is not
// logged, and LF alone ends a line.
TEST_F(ScanReportTest, EveryFindingGoesToLogActivityAndStatus) {
  WriteHost("VELTRANE.RPT",
            "Scanning T:\\WORK\\*.*\r\n"
            "T:\\WORK\\GAME.EXE\r\n"
            "  Found the EICAR test virus\r\n"
            "T:\\WORK\\DOC.TXT\n"  // a bare line feed ends a line too
            "T:\\WORK\\TOOL.COM\n"
            "  Found Jerusalem\n"
            "Summary: 2 viruses\r\n");
  status::ReadScanReport("T:\\VELTRANE.RPT");
  EXPECT_EQ(status::LastIOResult, 0);
  EXPECT_EQ(LogAfterClose(),
            "T:\\WORK\\GAME.EXE\r\n  Found the EICAR test virus\r\n"
            "T:\\WORK\\TOOL.COM\r\n  Found Jerusalem\r\n");
  EXPECT_EQ(HostText("WC/ACTIVITY.002"), "  Found the EICAR test virus\r\n  Found Jerusalem\r\n");
  EXPECT_EQ(status::LastStatusText, "  Found Jerusalem");
  EXPECT_EQ(status::PreviousStep, status::Step::Scan);
  EXPECT_EQ(platform::Console().At(3, 3).ch, 0xFB);
}

// With no line before the first finding, the remembered file line is empty and is logged as an
// empty line.
TEST_F(ScanReportTest, AFindingOnTheFirstLineLogsAnEmptyLineFirst) {
  WriteHost("VELTRANE.RPT", "  Found Stoned\r\n");
  status::ReadScanReport("T:\\VELTRANE.RPT");
  EXPECT_EQ(LogAfterClose(), "\r\n  Found Stoned\r\n");
}

// Host paths in the report are logged as T: paths in upper case with backslashes, whole even past
// 90 characters.
TEST_F(ScanReportTest, HostPathsOfTheScannerAreLoggedAsDosPaths) {
  // The scanner names files by host paths, longer than a report line may be.
  const std::string deep = std::string(90, 'd');
  std::filesystem::create_directories(hostDir_ / "WORK" / deep);
  const std::string host = (hostDir_ / "WORK" / deep / "tool.com").string();
  WriteHost("VELTRANE.RPT", host + "\r\n  Found Jerusalem\r\n");
  status::ReadScanReport("T:\\VELTRANE.RPT");
  const std::string dos = "T:\\WORK\\" + std::string(90, 'D') + "\\TOOL.COM";
  EXPECT_EQ(LogAfterClose(), dos + "\r\n  Found Jerusalem\r\n") << "the file's name is not cut";
}

// A finding is told by the first 80 characters; what is logged is whole.
TEST_F(ScanReportTest, FindingsAreToldByTheFirst80Characters) {
  // A Found past column 80 does not count, so lateFinding is logged only as the file line before
  // longFinding. longFinding is logged whole, while LastStatusText keeps its first 40 characters.
  const std::string lateFinding = std::string(79, 'a') + "  Found Late";  // beyond column 80
  const std::string longFinding = "  Found " + std::string(100, 'b');
  WriteHost("VELTRANE.RPT", "x\r\n" + lateFinding + "\r\n" + longFinding + "\r\n");
  status::ReadScanReport("T:\\VELTRANE.RPT");
  EXPECT_EQ(LogAfterClose(), lateFinding + "\r\n" + longFinding + "\r\n");
  EXPECT_EQ(HostText("WC/ACTIVITY.002"), longFinding + "\r\n");
  EXPECT_EQ(status::LastStatusText, longFinding.substr(0, 40));
}

// A missing report writes nothing, and the three other program names, lower-case scan.exe among
// them, make ReadScanReport leave the log, activity list and status text untouched.
TEST_F(ScanReportTest, MissingReportOrOtherScannerReportsNothing) {
  status::ReadScanReport("T:\\NOSUCH.RPT");
  WriteHost("VELTRANE.RPT", "FILE\r\n  Found Stoned\r\n");
  for (const char* program : {"SCAN.COM", "scan.exe", "CLAMSCAN.EXE"}) {
    config::Config.ScanCommand.Program = program;
    status::ReadScanReport("T:\\VELTRANE.RPT");
  }
  EXPECT_EQ(LogAfterClose(), "");
  EXPECT_FALSE(std::filesystem::exists(hostDir_ / "WC" / "ACTIVITY.002"));
  EXPECT_EQ(status::LastStatusText, "");
}

}  // namespace

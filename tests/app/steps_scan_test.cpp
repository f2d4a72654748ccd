// The virus scan with the real scanner front-end and the project's own
// signature file: its verdicts, the report's findings, and other scanners.
#include "app/extract_archive.h"
#include "app/virus_scan.h"
#include "app/work_directory.h"

#include "state/node_state.h"
#include "state/pipeline_state.h"
#include "state/run_state.h"
#include "steps_fixture.h"

namespace steps_test {
namespace {

class Scan : public StepsTest {
 protected:
  void SetUp() override {
    StepsTest::SetUp();
    // A virus alarm reaches the node's activity file beside MakeWild.Dat.
    fs::create_directories(Host("T:\\WC"));
    state::SetNodeNumber(1);
  }
  static std::string Bells() { return std::string(5, '\a'); }
};

TEST_F(Scan, CleanWorkDirectoryPasses) {
  const std::string workDir = app::MakeWorkDirectory();
  Write(Host(workDir) / "README.TXT", "hello\r\n");
  bool failed = true;
  app::ScanForViruses(workDir + "\\*.*", failed);
  EXPECT_FALSE(failed);
  EXPECT_EQ(status::LastStatusText, "Virus Scan Successful!");
  EXPECT_EQ(state::RunResult, state::NothingFailed);
  // The report is read and then erased.
  EXPECT_FALSE(platform::FileExists(app::ScanReportName()));
  uint32_t stamp = 0;
  app::ClearWorkDirectory(workDir, stamp);
}

TEST_F(Scan, VirusInZipInsideZipIsReportedEverywhere) {
  Source("EICAR.COM", TestVirusText());
  Source("README.TXT", "clean\r\n");
  Zip(host_ / "src" / "INNER.ZIP", {"EICAR.COM"});
  Zip(Host("T:\\UP\\OUTER.ZIP"), {"INNER.ZIP", "README.TXT"});

  // As the pipeline meets it: the upload unpacked, its member archive
  // unpacked one level down, and that member's work directory scanned.
  bool failed = true;
  std::string outer;
  app::ExtractArchive("T:\\UP\\OUTER.ZIP", outer, failed);
  ASSERT_FALSE(failed);
  state::SetNestingLevel(1);
  std::string inner;
  app::ExtractArchive(outer + "\\INNER.ZIP", inner, failed);
  ASSERT_FALSE(failed);
  app::ScanForViruses(inner + "\\*.*", failed);
  state::SetNestingLevel(0);

  EXPECT_TRUE(failed);
  EXPECT_EQ(state::RunResult, state::FileFailed);
  // The status line ends on the report's finding.
  EXPECT_TRUE(Contains(status::LastStatusText, "Found")) << status::LastStatusText;
  const std::string log = LogText();
  EXPECT_TRUE(Contains(log, "** VIRUS DETECTED! **\r\n")) << log;  // the bells ring on the screen only
  EXPECT_TRUE(Contains(log, "EICAR.COM  Found: ")) << log;
  const std::string activity = Read(Host("T:\\WC\\ACTIVITY.001"));
  EXPECT_TRUE(Contains(activity, "EICAR.COM  Found: ")) << activity;
  EXPECT_FALSE(platform::FileExists(app::ScanReportName()));

  uint32_t stamp = 0;
  app::ClearWorkDirectory(inner, stamp);
  app::ClearWorkDirectory(outer, stamp);
  EXPECT_EQ(WorkDriveEntries(), 0u);
}

TEST_F(Scan, QuietAlarmAndAbnormalEnd) {
  Write(Host("T:\\UP\\EICAR.COM"), TestVirusText());
  app::AlarmBells.clear();
  bool failed = false;
  app::ScanForViruses("T:\\UP\\EICAR.COM", failed);
  app::AlarmBells = Bells();
  EXPECT_TRUE(failed);
  EXPECT_TRUE(Contains(LogText(), "** VIRUS DETECTED! **\r\n"));

  // A signature file the scanner cannot load ends the scan abnormally; an
  // earlier failure of the run is kept.
  Write(host_ / "src" / "BROKEN.NDB", "no signatures here\n");
  ::setenv("VELTRANE_SIGNATURES", (host_ / "src" / "BROKEN.NDB").c_str(), 1);
  for (uint8_t before : {state::NothingFailed, state::FileFailed}) {
    state::SetRunResult(before);
    failed = false;
    app::ScanForViruses("T:\\UP\\EICAR.COM", failed);
    EXPECT_TRUE(failed);
    EXPECT_EQ(status::LastStatusText, "SCAN: Abnormal termination!");
    EXPECT_EQ(state::RunResult, before == state::NothingFailed ? state::ScannerAbnormal : before);
  }
  EXPECT_TRUE(Contains(LogText(), " SCAN Abnormal termination! Error Code: 2\r\n"));
}

TEST_F(Scan, ScanExeIsToldWhereToWriteItsReport) {
  // A stand-in found before the real scanner, recording its arguments.
  const fs::path args = host_ / "src" / "ARGS";
  Tool("SCAN.EXE", "echo \"$*\" > '" + args.string() + "'\n");
  const std::string workDir = app::MakeWorkDirectory();
  bool failed = true;
  app::ScanForViruses(workDir + "\\*.*", failed);
  EXPECT_FALSE(failed);
  EXPECT_EQ(Read(args), Host(workDir).string() + "/*.* /NOMEM /NOPAUSE /SUB /REPORT " + app::ScanReportName() + "\n");
  uint32_t stamp = 0;
  app::ClearWorkDirectory(workDir, stamp);
}

TEST_F(Scan, OtherScannersGetNoReportSwitchAndTheirOtherCodesPass) {
  // A scanner that records its command line and ends with a chosen code.
  Tool("OTHERAV.EXE", "echo \"$@\" > '" + (host_ / "src" / "ARGS").string() + "'\nexit ${CODE:-0}\n");
  config::Config.ScanCommand.Program = "OTHERAV.EXE";
  config::Config.ScanCommand.Switches = "/ALL";
  Write(Host("T:\\UP\\FILE.TXT"), "x");

  bool failed = true;
  ::setenv("CODE", "7", 1);
  app::ScanForViruses("T:\\UP\\FILE.TXT", failed);
  ::unsetenv("CODE");
  EXPECT_FALSE(failed);
  EXPECT_EQ(Read(host_ / "src" / "ARGS"), Host("T:\\UP\\FILE.TXT").string() + " /ALL\n");

  // A missing scanner fails the file without a verdict of its own, also
  // when the child before it ended with the scanner's virus code.
  ::setenv("CODE", "1", 1);
  exec::RunProgram("OTHERAV.EXE", "");
  ::unsetenv("CODE");
  ASSERT_EQ(exec::LastExitStatus(), 1);
  config::Config.ScanCommand.Program = "NOSCAN.EXE";
  app::ScanForViruses("T:\\UP\\FILE.TXT", failed);
  EXPECT_TRUE(failed);
  EXPECT_EQ(state::RunResult, state::NothingFailed);
  EXPECT_FALSE(Contains(LogText(), "VIRUS"));
}

TEST_F(Scan, ScanNotDueOrDisabledDoesNothing) {
  Write(Host("T:\\UP\\EICAR.COM"), TestVirusText());
  struct Case {
    bool enabled;
    config::ActivityWhen when;
    state::RunModeValue mode;
  } cases[] = {{false, config::ActivityWhen::UploadBatch, state::RunModeValue::Upload},
               {true, config::ActivityWhen::Never, state::RunModeValue::Interactive},
               {true, config::ActivityWhen::EventBatch, state::RunModeValue::Upload}};
  for (const Case& c : cases) {
    config::Config.VirusScanEnabled = c.enabled;
    config::Config.ScanWhen = c.when;
    state::SetRunMode(c.mode);
    bool failed = true;
    app::ScanForViruses("T:\\UP\\EICAR.COM", failed);
    EXPECT_FALSE(failed);
  }
  EXPECT_EQ(state::RunResult, state::NothingFailed);
  // The last test left the scan to the event run.
  EXPECT_TRUE(state::DeferredToEvent);
}

}  // namespace
}  // namespace steps_test

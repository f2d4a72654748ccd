// The scanner's verdicts through the pipeline, with the real scanner and the
// project's test signature.
#include "app/process_file.h"
#include "pipeline_fixture.h"
#include "state/run_state.h"
#include "status/activity_file.h"

namespace pipeline_test {
namespace {

class PipelineScanTest : public PipelineTest {
 protected:
  // OUTER.ZIP holding INNER.ZIP holding EICAR.COM beside a clean file.
  void InfectedUpload() {
    Source("EICAR.COM", TestVirusText());
    Zip(host_ / "src" / "INNER.ZIP", {"EICAR.COM"});
    Source("CLEAN.TXT", "nothing to see\r\n");
    Zip(Host(Upload("OUTER.ZIP")), {"INNER.ZIP", "CLEAN.TXT"});
  }
};

TEST_F(PipelineScanTest, CleanUploadPasses) {
  MakeUploads();
  Source("CLEAN.TXT", "nothing to see\r\n");
  Zip(Host(Upload("CLEAN.ZIP")), {"CLEAN.TXT"});
  app::ProcessFile(Upload("CLEAN.ZIP"));
  EXPECT_EQ(state::RunResult, state::NothingFailed);
  std::string log = LogText();
  EXPECT_FALSE(Contains(log, "VIRUS")) << log;
  EXPECT_TRUE(Contains(log, "CLEAN.ZIP OK! ")) << log;
}

// The scanner's finding is in the log, the activity file and the status
// line, and the repack that follows does not clear the verdict: the
// infected upload is disposed of and the run reports the failure.
TEST_F(PipelineScanTest, SignatureInsideAZipInsideAZipFailsTheUpload) {
  MakeBoard();
  InfectedUpload();
  config::Config.FailedDisposition = config::Disposition::Rename;
  state::SetRunMode(state::RunModeValue::Upload);

  app::ProcessFile(Upload("OUTER.ZIP"));

  std::string log = LogText();
  EXPECT_TRUE(Contains(log, "** VIRUS DETECTED! **")) << log;
  EXPECT_TRUE(Contains(log, "EICAR.COM  Found: ")) << log;
  EXPECT_FALSE(Contains(log, " OK! ")) << log;
  EXPECT_TRUE(Contains(log, "OUTER.ZIP ReNamed to OUTER.BAD")) << log;
  EXPECT_TRUE(Contains(Read(Host(status::ActivityFileName())), "EICAR.COM"));
  EXPECT_EQ(state::RunResult, state::FileFailed);
  EXPECT_TRUE(fs::exists(Host(Upload("OUTER.BAD"))));
  EXPECT_FALSE(fs::exists(Host(Upload("OUTER.ZIP"))));
  EXPECT_EQ(WorkDriveEntries(), 0u);
}

// A member the scanner would not read whole fails the upload as a virus
// does, whatever it holds; the report names it.
TEST_F(PipelineScanTest, MemberBeyondTheScannersLimitFailsTheUpload) {
  MakeUploads();
  ::setenv("VELTRANE_SCAN_MAX_BYTES", "100000", 1);
  Source("BIG.TXT", std::string(150000, 'x'));
  Source("SMALL.TXT", "small\r\n");
  Zip(Host(Upload("BIG.ZIP")), {"BIG.TXT", "SMALL.TXT"});

  app::ProcessFile(Upload("BIG.ZIP"));
  ::unsetenv("VELTRANE_SCAN_MAX_BYTES");

  std::string log = LogText();
  EXPECT_TRUE(Contains(log, "** VIRUS DETECTED! **")) << log;
  EXPECT_TRUE(Contains(log, "BIG.TXT  Found: Not scanned whole: over 100000 bytes")) << log;
  EXPECT_FALSE(Contains(log, "SMALL.TXT  Found")) << log;
  EXPECT_FALSE(Contains(log, " OK! ")) << log;
  EXPECT_EQ(state::RunResult, state::FileFailed);
  EXPECT_EQ(WorkDriveEntries(), 0u);
}

// The repacked archive is the upload now: it is what gets disposed of.
TEST_F(PipelineScanTest, InfectedArchiveIsDisposedOfUnderItsNewName) {
  MakeBoard();
  Source("EICAR.COM", TestVirusText());
  Arj(Host(Upload("DEMO.ARJ")), {"EICAR.COM"});
  config::Config.FailedDisposition = config::Disposition::Move;  // moved to T:\BAD
  fs::create_directories(Host("T:\\BAD"));

  app::ProcessFile(Upload("DEMO.ARJ"));

  std::string log = LogText();
  EXPECT_TRUE(Contains(log, "DEMO.ZIP Moved to T:\\BAD\r\n")) << log;
  EXPECT_TRUE(fs::exists(Host("T:\\BAD\\DEMO.ZIP")));
  EXPECT_FALSE(fs::exists(Host(Upload("DEMO.ARJ"))));
  EXPECT_FALSE(fs::exists(Host(Upload("DEMO.ZIP"))));
  EXPECT_EQ(Read(Host("T:\\VELTRANE.BAD")), "T:\\BAD\\DEMO.ZIP\r\n");
  EXPECT_EQ(state::RunResult, state::FileFailed);
  EXPECT_EQ(WorkDriveEntries(), 0u);
}

TEST_F(PipelineScanTest, InfectedPlainFileFails) {
  MakeUploads();
  Write(Host(Upload("EICAR.COM")), TestVirusText());
  config::Config.CompressNonCompressed = true;  // the later repack succeeds

  app::ProcessFile(Upload("EICAR.COM"));

  EXPECT_EQ(state::RunResult, state::FileFailed);
  std::string log = LogText();
  EXPECT_TRUE(Contains(log, "** VIRUS DETECTED! **")) << log;
  EXPECT_FALSE(Contains(log, " OK! ")) << log;
  EXPECT_EQ(WorkDriveEntries(), 0u);
}

TEST_F(PipelineScanTest, AbnormalScannerEndFailsTheUpload) {
  MakeUploads();
  Source("CLEAN.TXT", "nothing to see\r\n");
  Zip(Host(Upload("CLEAN.ZIP")), {"CLEAN.TXT"});
  // A scanner that gives up the way the real one does on a broken disk.
  Write(host_ / "bin" / "BADSCAN.EXE", "#!/bin/sh\necho 'SCAN: abnormal termination'\nexit 2\n");
  fs::permissions(host_ / "bin" / "BADSCAN.EXE", fs::perms::owner_all);
  ::setenv("PATH", ((host_ / "bin").string() + ":" + std::getenv("PATH")).c_str(), 1);
  config::Config.ScanCommand.Program = "BADSCAN.EXE";

  app::ProcessFile(Upload("CLEAN.ZIP"));

  std::string log = LogText();
  EXPECT_TRUE(Contains(log, " SCAN Abnormal termination! Error Code: 2")) << log;
  EXPECT_FALSE(Contains(log, " OK! ")) << log;
  EXPECT_EQ(state::RunResult, state::FileFailed);
  EXPECT_TRUE(fs::exists(Host(Upload("CLEAN.ZIP"))));  // disposition None
  EXPECT_EQ(WorkDriveEntries(), 0u);
}

}  // namespace
}  // namespace pipeline_test

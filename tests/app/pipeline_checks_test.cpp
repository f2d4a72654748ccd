// The tests a top-level file goes through before and after its processing:
// skipped files, the duplicate on the board, plain files, the age and date
// tests, the did-list, the activity file and the event queue.
#include "app/process_file.h"
#include "config/day_number.h"
#include "pipeline_fixture.h"
#include "state/pipeline_state.h"
#include "state/run_state.h"
#include "status/activity_file.h"
#include "wildcat/file_update.h"

namespace pipeline_test {
namespace {

using PipelineChecksTest = PipelineTest;

// An empty file, a missing file, a folder, a file whose folder is in the not-list and a file
// already in the did-list each end without a log line. None of them counts as processed or is
// added to the did-list.
TEST_F(PipelineChecksTest, EmptyMissingAndListedFilesAreSkippedSilently) {
  MakeUploads();
  Write(Host(Upload("EMPTY.TXT")), "");
  Write(Host(Upload("DONE.TXT")), "done");
  Write(Host(Upload("SKIP.TXT")), "skip");
  Write(Host("T:\\VELTRANE.NOT"), "t:\\other\r\nt:\\wc\\files\\uploads\r\n");
  Write(Host("T:\\VELTRANE.DID"), "t:\\wc\\files\\uploads\\done.txt\r\n");
  config::Config.SelectiveScan = true;
  const std::string logBefore = LogText();

  app::ProcessFile(Upload("EMPTY.TXT"));
  app::ProcessFile(Upload("MISSING.TXT"));
  app::ProcessFile("T:\\WC\\FILES");  // a folder
  app::ProcessFile(Upload("SKIP.TXT"));  // its folder is in the not-list
  // Emptying the not-list means DONE.TXT is then held back by the did-list alone.
  Write(Host("T:\\VELTRANE.NOT"), "");
  app::ProcessFile(Upload("DONE.TXT"));  // already in the did-list

  EXPECT_EQ(LogText(), logBefore);
  EXPECT_EQ(status::FilesProcessed, 0);
  EXPECT_EQ(Read(Host("T:\\VELTRANE.DID")), "t:\\wc\\files\\uploads\\done.txt\r\n");

  // Once the did-list no longer holds it, the file is processed.
  config::Config.SelectiveScan = false;
  // The did-list still holds done.txt, yet with SelectiveScan off the file goes through and the
  // count becomes 1.
  app::ProcessFile(Upload("DONE.TXT"));
  EXPECT_EQ(status::FilesProcessed, 1);
}

// A bare name is joined to the current folder. Both TopFileName and the did-list entry carry the
// full path.
TEST_F(PipelineChecksTest, NameWithoutFolderGetsTheCurrentFolder) {
  MakeUploads();
  Write(Host(Upload("NOTE.TXT")), "note");
  ASSERT_EQ(platform::ChangeDirectory(Uploads), 0);
  config::Config.SelectiveScan = true;
  app::ProcessFile("NOTE.TXT");
  EXPECT_EQ(state::TopFileName, Upload("NOTE.TXT"));
  EXPECT_EQ(Read(Host("T:\\VELTRANE.DID")), Upload("NOTE.TXT") + "\r\n");
}

// The board already holds DEMO.ZIP, and converting DEMO.ARJ would produce that name, so the upload
// is rejected before any OK line. It is renamed to DEMO.BAD and no DEMO.ZIP is left, neither in
// uploads nor on the work drive.
TEST_F(PipelineChecksTest, ArchiveWhoseTargetNameIsOnTheBoardIsRejected) {
  MakeBoard({wildcat::demo::MakeFileRecord("DEMO.ZIP", 1, 1000, 1992, 12, 1, 0, "Already here")});
  Source("README.TXT", "hello\r\n");
  Arj(Host(Upload("DEMO.ARJ")), {"README.TXT"});
  config::Config.FailedDisposition = config::Disposition::Rename;

  app::ProcessFile(Upload("DEMO.ARJ"));

  std::string log = LogText();
  EXPECT_TRUE(Contains(log, "DEMO.ARJ already exists in Wildcat Database!\r\n")) << log;
  EXPECT_TRUE(Contains(log, "DEMO.ARJ ReNamed to DEMO.BAD\r\n")) << log;
  EXPECT_FALSE(Contains(log, " OK! ")) << log;
  EXPECT_TRUE(fs::exists(Host(Upload("DEMO.BAD"))));
  EXPECT_FALSE(fs::exists(Host(Upload("DEMO.ZIP"))));
  EXPECT_EQ(state::RunResult, state::FileFailed);
  EXPECT_EQ(status::FilesProcessed, 0);
  EXPECT_EQ(WorkDriveEntries(), 0u);
  // The board's record follows the renamed file; the other record stays.
  EXPECT_EQ(wildcat::UpdateWildcatFile("DEMO.BAD", "DEMO.BAD", false, 0, 0, "", false, Upload("DEMO.BAD")).description,
            "Demo of the month");
  // The board's DEMO.ZIP record keeps its own description; the upload's record now answers to
  // DEMO.BAD.
  EXPECT_EQ(wildcat::UpdateWildcatFile("DEMO.ZIP", "DEMO.ZIP", false, 0, 0, "", false, Upload("DEMO.ZIP")).description,
            "Already here");
}

// A plain upload and whether packing is on. resultName is the file expected in uploads afterwards;
// target is the expected TargetExtension.
struct PlainCase {
  const char* label;
  const char* name;
  bool compressNonCompressed;
  const char* resultName;  // what lies in the uploads folder afterwards
  const char* target;
  friend std::ostream& operator<<(std::ostream& os, const PlainCase& c) { return os << c.label; }
};

class PipelinePlainTest : public PipelineTest, public ::testing::WithParamInterface<PlainCase> {};

// The file is stamped 9:00 on the run's day, so the log reports an age of 0 days. When packed, the
// original is gone and the ZIP holds exactly one member under the original name. The did-list
// names the result.
TEST_P(PipelinePlainTest, PlainFilesArePackedOnlyWhenAsked) {
  const PlainCase& c = GetParam();
  MakeUploads();
  Write(Host(Upload(c.name)), "contents of the file\r\n");
  Touch(Host(Upload(c.name)), LocalUnix(1993, 3, 1, 9, 0, 0));
  config::Config.CompressNonCompressed = c.compressNonCompressed;
  config::Config.SelectiveScan = true;

  app::ProcessFile(Upload(c.name));

  EXPECT_EQ(state::TargetExtension, c.target);
  ASSERT_TRUE(fs::exists(Host(Upload(c.resultName))));
  if (std::string(c.resultName) != c.name) {
    EXPECT_FALSE(fs::exists(Host(Upload(c.name))));
    EXPECT_EQ(ZipMembers(Host(Upload(c.resultName))), std::vector<std::string>{c.name});
  }
  EXPECT_EQ(Read(Host("T:\\VELTRANE.DID")), Upload(c.resultName) + "\r\n");
  EXPECT_TRUE(Contains(LogText(), std::string(c.resultName) + " OK! File Age: 0 day(s)\r\n"));
  EXPECT_EQ(WorkDriveEntries(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, PipelinePlainTest,
                         ::testing::Values(PlainCase{"TextPacked", "README.TXT", true, "README.ZIP", ".ZIP"},
                                           PlainCase{"ProgramNotPacked", "SETUP.EXE", true, "SETUP.EXE", ".EXE"},
                                           PlainCase{"TextAsItIs", "README.TXT", false, "README.TXT", ".TXT"},
                                           // compared exactly, so no archive
                                           PlainCase{"LowerCaseZip", "lower.zip", false, "lower.zip", ".zip"}),
                         [](const auto& param) { return std::string(param.param.label); });

// An age or date rule and the file's date. failure is the expected log text after the name.
struct AgeCase {
  const char* label;
  config::Reject basis;
  int32_t maxAgeDays;
  uint16_t oldestDate;
  int year, month, day;
  const char* failure;  // nullptr = passes
  friend std::ostream& operator<<(std::ostream& os, const AgeCase& c) { return os << c.label; }
};

class PipelineAgeTest : public PipelineTest, public ::testing::WithParamInterface<AgeCase> {};

TEST_P(PipelineAgeTest, AgeAndDateTests) {
  const AgeCase& c = GetParam();
  MakeUploads();
  Write(Host(Upload("OLD.TXT")), "old");
  // Stamping at 10:00, like now, makes ages whole days. From 30 January to 1 March 1993 is 30
  // days, which passes MaxAgeDays 30. From 29 January it is 31 days, which fails.
  Touch(Host(Upload("OLD.TXT")), LocalUnix(c.year, c.month, c.day, 10, 0, 0));
  config::Config.RejectBasis = c.basis;
  config::Config.MaxAgeDays = c.maxAgeDays;
  config::Config.OldestDate = c.oldestDate;
  config::Config.FailedDisposition = config::Disposition::Move;  // moved to T:\BAD
  config::Config.SelectiveScan = true;
  fs::create_directories(Host("T:\\BAD"));

  app::ProcessFile(Upload("OLD.TXT"));

  std::string log = LogText();
  // A plain file enters the did-list before the tests.
  EXPECT_EQ(Read(Host("T:\\VELTRANE.DID")), Upload("OLD.TXT") + "\r\n");
  if (c.failure == nullptr) {
    EXPECT_TRUE(Contains(log, "OLD.TXT OK! ")) << log;
    EXPECT_TRUE(fs::exists(Host(Upload("OLD.TXT"))));
    EXPECT_EQ(state::RunResult, state::NothingFailed);
  } else {
    EXPECT_TRUE(Contains(log, std::string("OLD.TXT ") + c.failure + "\r\n")) << log;
    EXPECT_TRUE(Contains(log, "OLD.TXT Moved to T:\\BAD\r\n")) << log;
    EXPECT_FALSE(fs::exists(Host(Upload("OLD.TXT"))));
    EXPECT_TRUE(fs::exists(Host("T:\\BAD\\OLD.TXT")));
    EXPECT_EQ(state::RunResult, state::FileFailed);
  }
  // A file that fails the age test still counts as processed.
  EXPECT_EQ(status::FilesProcessed, 1);
}

// Now is 1 March 1993, 10:00.
INSTANTIATE_TEST_SUITE_P(
    Cases, PipelineAgeTest,
    ::testing::Values(AgeCase{"ExactlyMaxAge", config::Reject::ByAge, 30, 0, 1993, 1, 30, nullptr},
                      AgeCase{"OneDayOlder", config::Reject::ByAge, 30, 0, 1993, 1, 29, "FAILED: Older than 30 days!"},
                      AgeCase{"OnOldestDate", config::Reject::ByDate, 0, config::DayNumber(1993, 1, 1), 1993, 1, 1, nullptr},
                      AgeCase{"BeforeOldestDate", config::Reject::ByDate, 0, config::DayNumber(1993, 1, 1), 1992, 12, 31, "FAILED: Older than 01/01/93!"},
                      AgeCase{"NoTest", config::Reject::None, 0, config::NoDate, 1980, 1, 1, nullptr},
                      // no date set: every real date lies before it
                      AgeCase{"NoDateSet", config::Reject::ByDate, 0, config::NoDate, 1993, 3, 1, "FAILED: Older than 06/06/79!"}),
    [](const auto& param) { return std::string(param.param.label); });

// An upload run writes an activity line and queues the file in VELTRANE.LST, because the scan is
// left to the event run. An event run does neither, and it counts the file again, giving 2 in all.
TEST_F(PipelineChecksTest, UploadRunWritesTheActivityLineAndQueuesDeferredWork) {
  MakeBoard();
  Write(Host(Upload("README.TXT")), "read me");
  state::SetRunMode(state::RunModeValue::Upload);
  config::Config.WriteActivityLog = true;
  config::Config.ScanWhen = config::ActivityWhen::EventBatch;  // the scan is left to the event run

  app::ProcessFile(Upload("README.TXT"));

  const std::string activity = status::ActivityFileName();
  ASSERT_FALSE(activity.empty());
  EXPECT_TRUE(Contains(Read(Host(activity)), "      # Checked by Veltrane  3.02\r\n")) << activity;
  EXPECT_EQ(Read(Host("T:\\VELTRANE.LST")), Upload("README.TXT") + "\r\n");

  // In an event run nothing is deferred and no activity line is written.
  fs::remove(Host("T:\\VELTRANE.LST"));
  const std::string before = Read(Host(activity));
  state::SetRunMode(state::RunModeValue::Event);
  app::ProcessFile(Upload("README.TXT"));
  EXPECT_FALSE(fs::exists(Host("T:\\VELTRANE.LST")));
  EXPECT_EQ(Read(Host(activity)), before);
  EXPECT_EQ(status::FilesProcessed, 2);
}

}  // namespace
}  // namespace pipeline_test

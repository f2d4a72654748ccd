// Packing work directories into the default format, adding single files,
// failed packers that must not cost the upload, and archive comments.
#include <algorithm>

#include "app/archive_comment.h"
#include "app/compress_archive.h"
#include "app/file_helpers.h"
#include "app/work_directory.h"

#include "state/pipeline_state.h"
#include "state/run_state.h"
#include "steps_fixture.h"

namespace steps_test {
namespace {

// Each test gets a fresh work directory with README.TXT at its top and GUIDE.TXT one folder down,
// so packing can be checked for both flat and nested member paths.
class Compress : public StepsTest {
 protected:
  void SetUp() override {
    StepsTest::SetUp();
    workDir_ = app::MakeWorkDirectory();
    ASSERT_FALSE(workDir_.empty());
    Write(Host(workDir_) / "README.TXT", "read me\r\n");
    Write(Host(workDir_) / "DOCS" / "GUIDE.TXT", "guide\r\n");
  }
  void TearDown() override {
    // ClearWorkDirectory takes the stamp as an out-parameter; the check after it fails any test
    // that left entries on the work drive.
    uint32_t stamp = 0;
    app::ClearWorkDirectory(workDir_, stamp);
    EXPECT_EQ(WorkDriveEntries(), 0u);
    StepsTest::TearDown();
  }
  struct Outcome {
    std::string newPath;
    bool failed = false;
    bool ok = false;
  };
  Outcome Pack(const std::string& path, config::MethodIndex method, const std::string& mask) {
    // newPath starts as "unset", and failed and ok both start true, which no single outcome has,
    // so a success check on failed and a failure check on ok each test a value CompressArchive
    // wrote.
    Outcome o{"unset", true, true};
    app::CompressArchive(path, o.newPath, method, mask, o.failed, o.ok);
    return o;
  }
  static bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  }

  std::string workDir_;
};

TEST_F(Compress, WorkDirectoryBecomesAnArchiveOfTheDefaultFormat) {
  Write(Host("T:\\UP\\FOO.ARJ"), "the upload, renamed by the caller in real runs");
  // The mask names every file in the work directory; the upload's extension is swapped for the
  // method's, so FOO.ARJ packed with MethodZip comes out as FOO.ZIP.
  const Outcome zip = Pack("T:\\UP\\FOO.ARJ", config::MethodZip, workDir_ + "\\*.*");
  EXPECT_FALSE(zip.failed);
  EXPECT_TRUE(zip.ok);
  EXPECT_EQ(zip.newPath, "T:\\UP\\FOO.ZIP");
  EXPECT_EQ(status::LastStatusText, "Compression Successful!");
  const auto members = ZipMembers(Host("T:\\UP\\FOO.ZIP"));
  EXPECT_TRUE(Has(members, "README.TXT"));
  EXPECT_TRUE(Has(members, "DOCS/GUIDE.TXT"));
  // Paths in the archive are relative to the work directory, which was
  // current only while the packer ran.
  EXPECT_EQ(platform::CurrentDirectory(), "T:\\");

  // Without removing FOO.ARJ, the exists check in the ARJ round below would pass on the old file.
  fs::remove(Host("T:\\UP\\FOO.ARJ"));
  for (config::MethodIndex method : {config::MethodArj, config::MethodLzh}) {
    const Outcome o = Pack("T:\\UP\\FOO.ZIP", method, workDir_ + "\\*.*");
    EXPECT_TRUE(o.ok) << LogText();
    // The new name is the base name plus the method's MethodTable entry.
    EXPECT_EQ(o.newPath, "T:\\UP\\FOO" + std::string(config::MethodTable[method]));
    EXPECT_TRUE(fs::exists(Host(o.newPath)));
  }
  // Three successful packs leave the run result as it started.
  EXPECT_EQ(state::RunResult, state::NothingFailed);
}

TEST_F(Compress, ArjGetsTheCommentWhilePacking) {
  Write(Host("T:\\VELTRANE.CMT"), "Checked on our board\r\n");
  config::Config.CommentWhen = config::ActivityWhen::Never;  // not needed for ARJ
  const Outcome o = Pack("T:\\UP\\FOO.ZIP", config::MethodArj, workDir_ + "\\*.*");
  ASSERT_TRUE(o.ok) << LogText();
  // ARJ takes the comment file while it packs, so the listing of the new archive already shows it.
  const auto listing = Lines("arj l '" + Host("T:\\UP\\FOO.ARJ").string() + "'");
  EXPECT_TRUE(Has(listing, "Checked on our board")) << ::testing::PrintToString(listing);
}

TEST_F(Compress, FailedPackerLeavesNoHalfArchiveAndKeepsTheUpload) {
  // A packer that writes half an archive and fails.
  Tool("HALFZIP.EXE", "echo partial > \"$2\"\nexit 2\n");
  // The script writes into its second argument and then exits with 2, leaving a partial file
  // behind.
  config::Config.ZipCompress.Program = "HALFZIP.EXE";
  config::Config.ZipCompress.Switches = "-a";

  // Repacking FOO.ZIP: the upload waits under FOO.$$$ while the new FOO.ZIP
  // is made; the half one must go so the upload can have its name back.
  Write(Host("T:\\UP\\FOO.$$$"), "the upload");
  Outcome o = Pack("T:\\UP\\FOO.ZIP", config::MethodZip, workDir_ + "\\*.*");
  EXPECT_TRUE(o.failed);
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.newPath, "T:\\UP\\FOO.ZIP");
  EXPECT_FALSE(fs::exists(Host("T:\\UP\\FOO.ZIP")));
  // Repacking failed here, so the run result is raised to RecompressFailed; the exit code 2
  // appears in both the log and the status line.
  EXPECT_EQ(state::RunResult, state::RecompressFailed);
  const std::string log = LogText();
  EXPECT_TRUE(Contains(log, " Compression Not Successful! Error Code: 2\r\nCompress Error: 2\r\n")) << log;
  EXPECT_EQ(status::LastStatusText, "Compress Error: 2");

  // Adding a file to an existing archive: the archive is the upload and stays.
  Write(Host("T:\\UP\\BAR.ZIP"), "the other upload");
  // FileFailed is set beforehand to show that a later packing failure does not overwrite an
  // earlier result.
  state::SetRunResult(state::FileFailed);
  o = Pack("T:\\UP\\BAR.ZIP", config::MethodZip, workDir_ + "\\README.TXT");
  EXPECT_TRUE(o.failed);
  EXPECT_TRUE(fs::exists(Host("T:\\UP\\BAR.ZIP")));
  EXPECT_EQ(state::RunResult, state::FileFailed);  // an earlier failure stays

  // Formats without a packer on this system, and a missing packer.
  state::SetRunResult(state::NothingFailed);
  // With MethodDwc nothing is made: newPath keeps the old name and no .DWC file appears.
  o = Pack("T:\\UP\\FOO.ARJ", config::MethodDwc, workDir_ + "\\*.*");
  EXPECT_TRUE(o.failed);
  EXPECT_EQ(o.newPath, "T:\\UP\\FOO.ARJ");
  EXPECT_FALSE(fs::exists(Host("T:\\UP\\FOO.DWC")));
  // A program that is not on PATH fails the same way as a packer that fails.
  config::Config.ZipCompress.Program = "NOZIP.EXE";
  o = Pack("T:\\UP\\FOO.ARJ", config::MethodZip, workDir_ + "\\*.*");
  EXPECT_TRUE(o.failed);
  EXPECT_FALSE(fs::exists(Host("T:\\UP\\FOO.ZIP")));
}

TEST_F(Compress, CommentIsSetAndTheArchiveKeepsItsDate) {
  Write(Host("T:\\VELTRANE.CMT"), "Checked on our board\r\n");
  const Outcome zip = Pack("T:\\UP\\FOO.ARJ", config::MethodZip, workDir_ + "\\*.*");
  ASSERT_TRUE(zip.ok);
  // The date is set back to a fixed old stamp after packing, so matching it later shows that
  // commenting keeps the archive's date.
  const uint32_t old = platform::PackStamp(1992, 4, 5, 6, 7, 8);
  ASSERT_EQ(platform::SetFileStamp("T:\\UP\\FOO.ZIP", old), 0);

  EXPECT_TRUE(app::AddArchiveComment("T:\\UP\\FOO.ZIP", 0, 0));
  EXPECT_TRUE(Has(Lines("unzip -z '" + Host("T:\\UP\\FOO.ZIP").string() + "'"), "Checked on our board"));
  uint32_t stamp = 0;
  ASSERT_EQ(platform::GetFileStamp("T:\\UP\\FOO.ZIP", stamp), 0);
  EXPECT_EQ(stamp, old);

  Write(Host("T:\\VELTRANE.CMT"), "Second comment\r\n");
  Source("A.TXT", "a");
  // Qualified because the fixture's own Pack hides the base class's Pack.
  StepsTest::Pack("arj a -y", Host("T:\\UP\\FOO.ARJ"), {"A.TXT"});
  app::AddArchiveComment("T:\\UP\\FOO.ARJ", 0, 0);
  EXPECT_TRUE(Has(Lines("arj l '" + Host("T:\\UP\\FOO.ARJ").string() + "'"), "Second comment"));
}

// Three guards are tried in turn: no comment file, then a nested archive at level 1, then a
// schedule of Never; each returns false.
TEST_F(Compress, CommentOnlyAtTopLevelWhenDueAndWithACommentFile) {
  const Outcome zip = Pack("T:\\UP\\FOO.ARJ", config::MethodZip, workDir_ + "\\*.*");
  ASSERT_TRUE(zip.ok);
  auto comment = [&] { return Lines("unzip -z '" + Host("T:\\UP\\FOO.ZIP").string() + "'"); };
  const auto before = comment();

  EXPECT_FALSE(app::AddArchiveComment("T:\\UP\\FOO.ZIP", 0, 0));  // no comment file
  Write(Host("T:\\VELTRANE.CMT"), "Checked\r\n");
  state::SetNestingLevel(1);
  EXPECT_FALSE(app::AddArchiveComment("T:\\UP\\FOO.ZIP", 0, 0));
  // The level is reset before the schedule is tested, so only the schedule can stop that call.
  state::SetNestingLevel(0);
  config::Config.CommentWhen = config::ActivityWhen::Never;
  EXPECT_FALSE(app::AddArchiveComment("T:\\UP\\FOO.ZIP", 0, 0));
  // None of the refused calls changed the archive's comment.
  EXPECT_EQ(comment(), before);
}

}  // namespace
}  // namespace steps_test

// Archives through the whole pipeline with the real packers: repacked into
// the default format, kept and edited in place, left alone when the target
// exists, put back when packing fails, and stamped from their members.
#include "app/process_file.h"
#include "pipeline_fixture.h"
#include "state/pipeline_state.h"
#include "state/run_state.h"
#include "wildcat/file_update.h"

namespace pipeline_test {
namespace {

class PipelineRepackTest : public PipelineTest {
 protected:
  // The description the board holds for a name, "" when it has no record.
  static std::string BoardDescription(const std::string& name) {
    // The path passed in is built from the name alone, so it works for names whose files are
    // already gone, such as DEMO.ARJ after conversion.
    return wildcat::UpdateWildcatFile(name, name, false, 0, 0, "", false, Upload(name)).description;
  }
  // DEMO.ARJ in the uploads folder with two members of known dates.
  void DemoArj() {
    // Four distinct times: README.TXT is the oldest member, PROG.EXE the youngest, the archive is
    // stamped 1993-01-20 08:00, and the fixture's clock stands at 1993-03-01 10:00, so each
    // TimeStamp option picks a different value.
    Source("README.TXT", "Read me first.\r\n", LocalUnix(1992, 10, 1, 9, 0, 0));
    Source("PROG.EXE", std::string(5000, 'P'), LocalUnix(1992, 11, 15, 14, 30, 0));
    Arj(Host(Upload("DEMO.ARJ")), {"README.TXT", "PROG.EXE"});
    // Touch has to follow Arj, because writing the archive gives it a fresh time of its own.
    Touch(Host(Upload("DEMO.ARJ")), LocalUnix(1993, 1, 20, 8, 0, 0));
  }
};

TEST_F(PipelineRepackTest, ArjBecomesZipAndTheBoardFollows) {
  MakeBoard();
  DemoArj();
  // The ARJ is gone after processing, so its size is read now for the BytesBefore check.
  const int64_t sizeBefore = static_cast<int64_t>(fs::file_size(Host(Upload("DEMO.ARJ"))));

  app::ProcessFile(Upload("DEMO.ARJ"));

  EXPECT_FALSE(fs::exists(Host(Upload("DEMO.ARJ"))));
  // DEMO.$$$ is the name the upload is parked under while it is packed; a finished conversion
  // leaves none behind.
  EXPECT_FALSE(fs::exists(Host(Upload("DEMO.$$$"))));
  ASSERT_TRUE(fs::exists(Host(Upload("DEMO.ZIP"))));
  std::vector<std::string> members = ZipMembers(Host(Upload("DEMO.ZIP")));
  EXPECT_EQ(members.size(), 2u);
  EXPECT_EQ(WorkDriveEntries(), 0u);

  std::string log = LogText();
  EXPECT_TRUE(Contains(log, "DEMO.ZIP OK! File Age: ")) << log;
  // DemoArj holds no FILE_ID.DIZ, so the description comes from the board's existing record and
  // moves with the new name, leaving no record under DEMO.ARJ.
  EXPECT_TRUE(Contains(log, "  WC! DESC: Demo of the month\r\n")) << log;
  EXPECT_EQ(status::LastStatusText, "Wildcat Updated Successfully!");
  EXPECT_EQ(BoardDescription("DEMO.ZIP"), "Demo of the month");
  EXPECT_EQ(BoardDescription("DEMO.ARJ"), "");

  // TopFileName and OriginalExtension still describe the upload as it arrived, while
  // TargetExtension names the format it became.
  EXPECT_EQ(state::TopFileName, Upload("DEMO.ARJ"));
  EXPECT_EQ(state::OriginalExtension, ".ARJ");
  EXPECT_EQ(state::TargetExtension, ".ZIP");
  EXPECT_EQ(status::FilesProcessed, 1);
  EXPECT_EQ(status::BytesBefore, sizeBefore);
  // BytesAfter is an int32_t, so the new file's size is cast to match before comparing.
  EXPECT_EQ(status::BytesAfter, static_cast<int32_t>(fs::file_size(Host(Upload("DEMO.ZIP")))));
  EXPECT_EQ(state::RunResult, state::NothingFailed);
}

TEST_F(PipelineRepackTest, TargetAlreadyOnDiskLeavesTheArchiveUnconverted) {
  MakeUploads();
  DemoArj();
  Write(Host(Upload("DEMO.ZIP")), "another upload");

  app::ProcessFile(Upload("DEMO.ARJ"));

  // The other upload's DEMO.ZIP is never overwritten; the ARJ stays and is reported OK under its
  // own name.
  EXPECT_TRUE(fs::exists(Host(Upload("DEMO.ARJ"))));
  EXPECT_EQ(Read(Host(Upload("DEMO.ZIP"))), "another upload");
  std::string log = LogText();
  EXPECT_TRUE(Contains(log, "File NOT Converted because DEMO.ZIP already exists!\r\n")) << log;
  EXPECT_TRUE(Contains(log, "DEMO.ARJ OK! ")) << log;
  EXPECT_EQ(WorkDriveEntries(), 0u);
}

TEST_F(PipelineRepackTest, FailedRepackPutsTheUploadBack) {
  MakeUploads();
  DemoArj();
  const std::string before = Read(Host(Upload("DEMO.ARJ")));
  config::Config.ZipCompress.Program = "NOZIP.EXE";  // the packer is missing

  app::ProcessFile(Upload("DEMO.ARJ"));

  // With the packer missing, the parked original is put back byte for byte, and neither DEMO.$$$
  // nor a ZIP is left.
  EXPECT_EQ(Read(Host(Upload("DEMO.ARJ"))), before);
  EXPECT_FALSE(fs::exists(Host(Upload("DEMO.$$$"))));
  EXPECT_FALSE(fs::exists(Host(Upload("DEMO.ZIP"))));
  // The failed repack fails the upload, which is then disposed of as such.
  EXPECT_EQ(state::RunResult, state::FileFailed);
  EXPECT_EQ(WorkDriveEntries(), 0u);
  std::string log = LogText();
  EXPECT_TRUE(Contains(log, "NOZIP.EXE not found!")) << log;
  EXPECT_FALSE(Contains(log, "DEMO.ARJ OK!")) << log;
}

TEST_F(PipelineRepackTest, ParkedNameInUseStopsThePacking) {
  MakeUploads();
  DemoArj();
  // A file already holding the parked name is someone else's: packing is refused and that file is
  // left exactly as it was.
  Write(Host(Upload("DEMO.$$$")), "not ours");

  app::ProcessFile(Upload("DEMO.ARJ"));

  EXPECT_TRUE(fs::exists(Host(Upload("DEMO.ARJ"))));
  EXPECT_EQ(Read(Host(Upload("DEMO.$$$"))), "not ours");
  EXPECT_FALSE(fs::exists(Host(Upload("DEMO.ZIP"))));
  EXPECT_TRUE(Contains(LogText(), "File NOT Converted because DEMO.$$$ already exists!"));
}

// Set aside, the upload would hand its name to the other spelling, and the
// packer would add to that file; the upload keeps its name instead.
TEST_F(PipelineRepackTest, NameSharedByCaseStopsThePacking) {
  MakeUploads();
  Source("README.TXT", "Read me first.\r\n");
  Zip(Host(Upload("FOO.ZIP")), {"README.TXT"});
  const std::string before = Read(Host(Upload("FOO.ZIP")));
  // parent_path puts the lowercase twin in the same host folder as FOO.ZIP, which on a
  // case-sensitive host is a separate file.
  const fs::path other = Host(Upload("FOO.ZIP")).parent_path() / "foo.zip";
  Write(other, "not ours");

  app::ProcessFile(Upload("FOO.ZIP"));

  EXPECT_EQ(Read(Host(Upload("FOO.ZIP"))), before);
  EXPECT_EQ(Read(other), "not ours");
  EXPECT_FALSE(fs::exists(Host(Upload("FOO.$$$"))));
  // The refusal is logged under the parked name FOO.$$$, even though no such file exists, as the
  // next check confirms.
  EXPECT_TRUE(Contains(LogText(), "File NOT Converted because FOO.$$$ already exists!"));
  EXPECT_EQ(WorkDriveEntries(), 0u);
}

TEST_F(PipelineRepackTest, DefaultMethodNoneUnpacksButNeverRepacks) {
  MakeUploads();
  DemoArj();
  config::Config.DefaultMethod = config::MethodNone;
  config::Config.SelectiveScan = true;
  const std::string before = Read(Host(Upload("DEMO.ARJ")));

  app::ProcessFile(Upload("DEMO.ARJ"));

  EXPECT_EQ(Read(Host(Upload("DEMO.ARJ"))), before);
  // With MethodNone, TargetExtension is the literal "NONE" with no dot, and nothing goes into
  // VELTRANE.DID because the upload is unchanged.
  EXPECT_EQ(state::TargetExtension, "NONE");
  EXPECT_FALSE(fs::exists(Host("T:\\VELTRANE.DID")));
  EXPECT_EQ(WorkDriveEntries(), 0u);
  EXPECT_TRUE(Contains(LogText(), "DEMO.ARJ OK! "));
}

// With ExcludeRecompress set, the ZIP is edited rather than rebuilt: the delete list removes
// ADVERT.TXT, README.TXT stays, and VELTRANE.CMT becomes the archive comment.
TEST_F(PipelineRepackTest, ExcludeRecompressEditsTheZipInPlace) {
  MakeUploads();
  Source("README.TXT", "Read me first.\r\n");
  Source("ADVERT.TXT", "Call our board!\r\n");
  Source("FILE_ID.DIZ", "A small test upload\r\n");
  Zip(Host(Upload("FOO.ZIP")), {"README.TXT", "ADVERT.TXT", "FILE_ID.DIZ"});
  Write(Host("T:\\VELTRANE.DEL"), "ADVERT.TXT\r\n");
  Write(Host("T:\\VELTRANE.CMT"), "Checked on the demo board\r\n");
  config::Config.ExcludeRecompress = true;
  config::Config.SelectiveScan = true;

  app::ProcessFile(Upload("FOO.ZIP"));

  std::vector<std::string> members = ZipMembers(Host(Upload("FOO.ZIP")));
  EXPECT_EQ(std::count(members.begin(), members.end(), "ADVERT.TXT"), 0) << members.size();
  EXPECT_EQ(std::count(members.begin(), members.end(), "README.TXT"), 1);
  EXPECT_FALSE(fs::exists(Host(Upload("FOO.$$$"))));
  // The comment of the archive, added at the end.
  FILE* p = ::popen(("unzip -z '" + Host(Upload("FOO.ZIP")).string() + "'").c_str(), "r");
  std::string listing;
  char buf[256];
  while (p != nullptr && std::fgets(buf, sizeof buf, p) != nullptr) listing += buf;
  if (p != nullptr) ::pclose(p);
  EXPECT_TRUE(Contains(listing, "Checked on the demo board")) << listing;
  EXPECT_EQ(Read(Host("T:\\VELTRANE.DID")), Upload("FOO.ZIP") + "\r\n");
  // BytesAfter has to reflect the archive after editing, ADVERT.TXT removed and comment added.
  EXPECT_EQ(status::BytesAfter, static_cast<int32_t>(fs::file_size(Host(Upload("FOO.ZIP")))));
  EXPECT_EQ(WorkDriveEntries(), 0u);
}

// Holds the stamp option to apply and the local time the repacked DEMO.ZIP should then carry;
// label names each instance.
struct StampCase {
  const char* label;
  config::TimeStamp option;
  int year, month, day, hour, minute;
  // Lets gtest print the label in failure messages rather than the struct's raw bytes.
  friend std::ostream& operator<<(std::ostream& os, const StampCase& c) { return os << c.label; }
};

// Inherits DemoArj and BoardDescription; each StampCase runs as its own test.
class PipelineStampTest : public PipelineRepackTest, public ::testing::WithParamInterface<StampCase> {};

TEST_P(PipelineStampTest, RepackedArchiveCarriesTheChosenStamp) {
  MakeUploads();
  DemoArj();
  config::Config.TimeStampOption = GetParam().option;
  app::ProcessFile(Upload("DEMO.ARJ"));
  uint32_t stamp = 0;
  ASSERT_EQ(platform::GetFileStamp(Upload("DEMO.ZIP"), stamp), 0);
  const StampCase& c = GetParam();
  // Every expected time has zero seconds, matching the stamps DemoArj and the fixture's clock use.
  EXPECT_EQ(stamp, platform::PackStamp(c.year, c.month, c.day, c.hour, c.minute, 0));
}

// 0 keeps the upload's own, 1 the oldest member, 2 the youngest, 3 now.
INSTANTIATE_TEST_SUITE_P(Options, PipelineStampTest,
                         ::testing::Values(StampCase{"Own", config::TimeStamp::Keep, 1993, 1, 20, 8, 0},
                                           StampCase{"Oldest", config::TimeStamp::Oldest, 1992, 10, 1, 9, 0},
                                           StampCase{"Youngest", config::TimeStamp::Youngest, 1992, 11, 15, 14, 30},
                                           StampCase{"Current", config::TimeStamp::Current, 1993, 3, 1, 10, 0}),
                         [](const auto& param) { return std::string(param.param.label); });

// An archive that cannot be unpacked has no member times, so even with Oldest set it keeps its own
// stamp, 1992-05-05 05:05:04, through the rename to .BAD.
TEST_F(PipelineRepackTest, ArchiveThatCannotBeUnpackedKeepsItsStampAndFails) {
  MakeUploads();
  Write(Host(Upload("BROKEN.ZIP")), "PK\x03\x04 this is no archive");
  Touch(Host(Upload("BROKEN.ZIP")), LocalUnix(1992, 5, 5, 5, 5, 4));
  config::Config.TimeStampOption = config::TimeStamp::Oldest;
  config::Config.FailedDisposition = config::Disposition::Rename;

  app::ProcessFile(Upload("BROKEN.ZIP"));

  uint32_t stamp = 0;
  ASSERT_EQ(platform::GetFileStamp(Upload("BROKEN.BAD"), stamp), 0);
  EXPECT_EQ(stamp, platform::PackStamp(1992, 5, 5, 5, 5, 4));
  EXPECT_EQ(state::RunResult, state::FileFailed);
  EXPECT_EQ(WorkDriveEntries(), 0u);
  EXPECT_TRUE(Contains(LogText(), "BROKEN.ZIP ReNamed to BROKEN.BAD"));
}

// The ARJ inside the ZIP is unpacked and repacked into the default format as well, so it comes
// back as INNER.ZIP.
TEST_F(PipelineRepackTest, NestedArchivesAreUnpackedAndRepackedToo) {
  MakeUploads();
  Source("INNER.TXT", "inner text\r\n");
  Arj(host_ / "src" / "INNER.ARJ", {"INNER.TXT"});
  Source("OUTER.TXT", "outer text\r\n");
  Zip(Host(Upload("OUTER.ZIP")), {"INNER.ARJ", "OUTER.TXT"});

  app::ProcessFile(Upload("OUTER.ZIP"));

  std::vector<std::string> members = ZipMembers(Host(Upload("OUTER.ZIP")));
  std::sort(members.begin(), members.end());
  EXPECT_EQ(members, (std::vector<std::string>{"INNER.ZIP", "OUTER.TXT"}));
  EXPECT_EQ(WorkDriveEntries(), 0u);
  // The nesting level must come back to zero once processing ends, or the next upload would start
  // counted as nested.
  EXPECT_EQ(state::NestingLevel, 0);
}

}  // namespace
}  // namespace pipeline_test

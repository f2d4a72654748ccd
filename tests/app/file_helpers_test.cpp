// The shared file helpers, the list look-up and the disposition of failed
// files, on real files of a mapped drive.
#include "app/failed_file.h"
#include "app/file_helpers.h"
#include "app/list_files.h"
#include "config/choices.h"
#include "pipeline_fixture.h"
#include "state/pipeline_state.h"
#include "state/run_state.h"

namespace pipeline_test {
namespace {

using FileHelpersTest = PipelineTest;

// When the target name is taken, RenameFile leaves both files with their own bytes. A missing
// source creates nothing, and erasing a missing file lets the test go on. A name with $ in its
// extension renames and erases like any other.
TEST_F(FileHelpersTest, RenameNeverReplacesAndIgnoresErrors) {
  Write(Host("T:\\UP\\FOO.ZIP"), "zip");
  Write(Host("T:\\UP\\FOO.BAD"), "older");
  // FOO.BAD already exists, so the rename must not overwrite it, and FOO.ZIP must stay where it
  // is.
  app::RenameFile("T:\\UP\\FOO.ZIP", "T:\\UP\\FOO.BAD");
  EXPECT_EQ(Read(Host("T:\\UP\\FOO.ZIP")), "zip");
  EXPECT_EQ(Read(Host("T:\\UP\\FOO.BAD")), "older");

  // RenameFile returns nothing to check, so the only sign that nothing happened is that NEW.ZIP is
  // absent.
  app::RenameFile("T:\\UP\\GONE.ZIP", "T:\\UP\\NEW.ZIP");  // nothing to rename
  app::EraseFile("T:\\UP\\GONE.ZIP");
  EXPECT_FALSE(fs::exists(Host("T:\\UP\\NEW.ZIP")));

  app::RenameFile("T:\\UP\\FOO.ZIP", "T:\\UP\\FOO.$$$");
  EXPECT_EQ(Read(Host("T:\\UP\\FOO.$$$")), "zip");
  app::EraseFile("T:\\UP\\FOO.$$$");
  EXPECT_FALSE(fs::exists(Host("T:\\UP\\FOO.$$$")));
}

// The file is 12305 bytes (3 * 4096 + 17), so it is not a whole number of 4096-byte blocks. Its
// bytes come from i * 31 and include zeros, so a copy that stops early or drops bytes gives a
// different string.
TEST_F(FileHelpersTest, CopyKeepsContentStampAndAttributes) {
  std::string big(3 * 4096 + 17, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31);
  Write(Host("T:\\UP\\BIG.DAT"), big);
  Touch(Host("T:\\UP\\BIG.DAT"), LocalUnix(1992, 6, 1, 8, 30, 10));
  // The source is set read-only so the test can see whether the copy keeps that attribute as well
  // as the bytes and the stamp.
  ASSERT_EQ(platform::SetFileAttr("T:\\UP\\BIG.DAT", platform::AttrReadOnly | platform::AttrArchive), 0);
  fs::create_directories(Host("T:\\DEST"));

  // A target folder written with or without a trailing backslash must name the same file,
  // T:\DEST\BIG.DAT.
  for (const char* dir : {"T:\\DEST", "T:\\DEST\\"}) {
    fs::remove(Host("T:\\DEST\\BIG.DAT"));
    ASSERT_EQ(app::CopyToDirectory("T:\\UP\\BIG.DAT", dir), app::CopyOk) << dir;
    EXPECT_EQ(Read(Host("T:\\DEST\\BIG.DAT")), big);
    uint32_t from = 0, to = 0;
    ASSERT_EQ(platform::GetFileStamp("T:\\UP\\BIG.DAT", from), 0);
    ASSERT_EQ(platform::GetFileStamp("T:\\DEST\\BIG.DAT", to), 0);
    EXPECT_EQ(from, to);
    uint8_t attr = 0;
    ASSERT_EQ(platform::GetFileAttr("T:\\DEST\\BIG.DAT", attr), 0);
    EXPECT_TRUE(attr & platform::AttrReadOnly);
    // Clearing the read-only bit the copy carried leaves the file with Archive alone before the
    // next pass removes it.
    ASSERT_EQ(platform::SetFileAttr("T:\\DEST\\BIG.DAT", platform::AttrArchive), 0);
  }
}

// Each failure is reported by its own code: a missing source gives CopySourceOpen and a missing
// folder gives CopyTargetCreate. The missing folder is not created along the way.
TEST_F(FileHelpersTest, CopyFailuresLeaveNothingBehind) {
  Write(Host("T:\\UP\\FOO.TXT"), "text");
  EXPECT_EQ(app::CopyToDirectory("T:\\UP\\NONE.TXT", "T:\\UP"), app::CopySourceOpen);
  EXPECT_EQ(app::CopyToDirectory("T:\\UP\\FOO.TXT", "T:\\MISSING"), app::CopyTargetCreate);
  EXPECT_FALSE(fs::exists(Host("T:\\MISSING")));
  // Into its own folder: refused, the source keeps its bytes.
  EXPECT_EQ(app::CopyToDirectory("T:\\UP\\FOO.TXT", "T:\\UP\\"), app::CopyTargetCreate);
  EXPECT_EQ(Read(Host("T:\\UP\\FOO.TXT")), "text");
  EXPECT_EQ(app::CopyToDirectory("T:\\UP\\FOO.TXT", "t:\\up"), app::CopyTargetCreate);
  EXPECT_EQ(Read(Host("T:\\UP\\FOO.TXT")), "text");
}

TEST_F(FileHelpersTest, MoveErasesTheSourceOnlyAfterACopy) {
  Write(Host("T:\\UP\\FOO.ZIP"), "zip");
  EXPECT_NE(app::MoveToDirectory("T:\\UP\\FOO.ZIP", "T:\\NOWHERE"), app::CopyOk);
  EXPECT_TRUE(fs::exists(Host("T:\\UP\\FOO.ZIP")));
  fs::create_directories(Host("T:\\BAD"));
  EXPECT_EQ(app::MoveToDirectory("T:\\UP\\FOO.ZIP", "T:\\BAD"), app::CopyOk);
  EXPECT_FALSE(fs::exists(Host("T:\\UP\\FOO.ZIP")));
  EXPECT_EQ(Read(Host("T:\\BAD\\FOO.ZIP")), "zip");
}

// A missing file makes GetFileStamp return false without touching its outputs; the preset 7 and 9
// prove this. For a present file it fills in the packed stamp and the size of 5 bytes.
TEST_F(FileHelpersTest, StampAndSize) {
  Write(Host("T:\\UP\\FOO.ZIP"), "12345");
  Touch(Host("T:\\UP\\FOO.ZIP"), LocalUnix(1992, 12, 24, 18, 30, 42));
  uint32_t stamp = 7;
  int64_t size = 9;
  EXPECT_FALSE(app::GetFileStamp("T:\\UP\\NONE.ZIP", stamp, size));
  EXPECT_EQ(stamp, 7u);
  EXPECT_EQ(size, 9);
  ASSERT_TRUE(app::GetFileStamp("T:\\UP\\FOO.ZIP", stamp, size));
  EXPECT_EQ(stamp, platform::PackStamp(1992, 12, 24, 18, 30, 42));
  EXPECT_EQ(size, 5);

  // The option Current gives now, at the top level only.
  config::Config.TimeStampOption = config::TimeStamp::Current;
  // With TimeStamp::Current at nesting level 0 the stamp is the clock's now, 1 March 1993 10:00,
  // not the file's. At level 1 the file's own stamp comes back.
  ASSERT_TRUE(app::GetFileStamp("T:\\UP\\FOO.ZIP", stamp, size));
  EXPECT_EQ(stamp, platform::PackStamp(1993, 3, 1, 10, 0, 0));
  state::SetNestingLevel(1);
  ASSERT_TRUE(app::GetFileStamp("T:\\UP\\FOO.ZIP", stamp, size));
  EXPECT_EQ(stamp, platform::PackStamp(1992, 12, 24, 18, 30, 42));

  int64_t after = 0;
  app::SetFileStamp("T:\\UP\\FOO.ZIP", platform::PackStamp(1991, 1, 2, 3, 4, 6), after);
  EXPECT_EQ(after, 5);
  ASSERT_TRUE(app::GetFileStamp("T:\\UP\\FOO.ZIP", stamp, size));
  EXPECT_EQ(stamp, platform::PackStamp(1991, 1, 2, 3, 4, 6));
  after = 77;
  app::SetFileStamp("T:\\UP\\NONE.ZIP", stamp, after);
  EXPECT_EQ(after, 77);
}

// The list mixes a CRLF line, an LF line and a last line with no line end. Each matches whatever
// its case. A prefix of a listed path (T:\WC\FILES) does not match. A missing list file and an
// empty list name both give false.
TEST_F(FileHelpersTest, ListLookUpIgnoresCaseAndLineEnds) {
  Write(Host("T:\\VELTRANE.NOT"), "t:\\wc\\files\\uploads\r\nT:\\OTHER\nT:\\LAST");
  EXPECT_TRUE(app::ListContains("T:\\VELTRANE.NOT", "T:\\WC\\FILES\\UPLOADS"));
  EXPECT_TRUE(app::ListContains("T:\\VELTRANE.NOT", "t:\\other"));
  EXPECT_TRUE(app::ListContains("T:\\VELTRANE.NOT", "T:\\LAST"));  // no line end
  EXPECT_FALSE(app::ListContains("T:\\VELTRANE.NOT", "T:\\WC\\FILES"));
  EXPECT_FALSE(app::ListContains("T:\\NOLIST.NOT", "T:\\OTHER"));
  EXPECT_FALSE(app::ListContains("", "T:\\OTHER"));

  // Lines are compared whole: a long path listed is not another one that
  // begins the same.
  std::string longLine = "T:\\" + std::string(300, 'X') + "\\ONE.ZIP";
  Write(Host("T:\\LONG.LST"), longLine + "\r\nT:\\AFTER\r\n");
  EXPECT_TRUE(app::ListContains("T:\\LONG.LST", longLine));
  EXPECT_FALSE(app::ListContains("T:\\LONG.LST", "T:\\" + std::string(300, 'X') + "\\TWO.ZIP"));
  // The first 255 characters of the long line do not match it, so a look-up that cut lines at 255
  // would fail here.
  EXPECT_FALSE(app::ListContains("T:\\LONG.LST", longLine.substr(0, 255)));
  EXPECT_TRUE(app::ListContains("T:\\LONG.LST", "T:\\AFTER"));
}

// One disposition and what it should leave: the result path, the bad-list line and the log line.
struct DispositionCase {
  const char* label;
  config::Disposition disposition;
  const char* relocate;
  const char* resultPath;  // "" = erased
  const char* badEntry;    // nullptr = none
  const char* logLine;     // nullptr = none
  friend std::ostream& operator<<(std::ostream& os, const DispositionCase& c) { return os << c.label; }
};

class DispositionTest : public PipelineTest, public ::testing::WithParamInterface<DispositionCase> {};

TEST_P(DispositionTest, DisposesListsAndLogs) {
  const DispositionCase& c = GetParam();
  config::Config.FailedDisposition = c.disposition;
  config::Config.RelocatePath = c.relocate;
  fs::create_directories(Host("T:\\BAD"));
  Write(Host("T:\\UP\\FOO.ZIP"), "zip");

  // The result starts as "junk", so the test shows that DisposeFailedFile always writes it. An
  // empty result means the file was erased.
  std::string result = "junk";
  app::DisposeFailedFile("T:\\UP\\FOO.ZIP", result);
  EXPECT_EQ(result, c.resultPath);
  // Every disposition, None included, marks the run as FileFailed.
  EXPECT_EQ(state::RunResult, state::FileFailed);
  if (!result.empty()) {
    EXPECT_EQ(Read(Host(result)), "zip");
  }
  // Unless the file stayed in place, no copy may remain under its upload name.
  if (result != "T:\\UP\\FOO.ZIP") {
    EXPECT_FALSE(fs::exists(Host("T:\\UP\\FOO.ZIP")));
  }

  std::string bad = Read(Host("T:\\VELTRANE.BAD"));
  EXPECT_EQ(bad, c.badEntry ? std::string(c.badEntry) + "\r\n" : "");
  std::string log = LogText();
  if (c.logLine) {
    EXPECT_TRUE(Contains(log, std::string(c.logLine) + "\r\n")) << log;
  } else {
    // When no log line is expected, the file's name must not appear in the log at all.
    EXPECT_FALSE(Contains(log, "FOO")) << log;
  }
}

// Rename keeps the folder and changes the extension to .BAD. Move keeps the name in RelocatePath,
// and the log echoes that path as configured, with or without a backslash. Delete lists the
// original path in the bad-list. None lists and logs nothing.
INSTANTIATE_TEST_SUITE_P(
    Dispositions, DispositionTest,
    ::testing::Values(DispositionCase{"Rename", config::Disposition::Rename, "", "T:\\UP\\FOO.BAD", "T:\\UP\\FOO.BAD", "FOO.ZIP ReNamed to FOO.BAD"},
                      DispositionCase{"Move", config::Disposition::Move, "T:\\BAD", "T:\\BAD\\FOO.ZIP", "T:\\BAD\\FOO.ZIP", "FOO.ZIP Moved to T:\\BAD"},
                      DispositionCase{"MoveBackslash", config::Disposition::Move, "T:\\BAD\\", "T:\\BAD\\FOO.ZIP", "T:\\BAD\\FOO.ZIP",
                                      "FOO.ZIP Moved to T:\\BAD\\"},
                      DispositionCase{"Delete", config::Disposition::Delete, "", "", "T:\\UP\\FOO.ZIP", "File Erased: T:\\UP\\FOO.ZIP"},
                      DispositionCase{"None", config::Disposition::None, "", "T:\\UP\\FOO.ZIP", nullptr, nullptr}),
    [](const auto& param) { return std::string(param.param.label); });

// When the action cannot be done the file stays, and the bad-list, the log
// and the result say so rather than naming a place where it is not.
TEST_F(FileHelpersTest, DispositionThatCannotBeDoneKeepsTheFile) {
  // FOO.BAD is already taken, so the rename cannot be done. The result then names the file where
  // it still lies, and FOO.BAD keeps its older bytes.
  Write(Host("T:\\UP\\FOO.ZIP"), "zip");
  Write(Host("T:\\UP\\FOO.BAD"), "older");
  std::string result;
  config::Config.FailedDisposition = config::Disposition::Rename;
  app::DisposeFailedFile("T:\\UP\\FOO.ZIP", result);
  EXPECT_EQ(result, "T:\\UP\\FOO.ZIP");
  EXPECT_EQ(Read(Host("T:\\UP\\FOO.ZIP")), "zip");
  EXPECT_EQ(Read(Host("T:\\UP\\FOO.BAD")), "older");

  config::Config.FailedDisposition = config::Disposition::Move;
  config::Config.RelocatePath = "T:\\NOWHERE";
  app::DisposeFailedFile("T:\\UP\\FOO.ZIP", result);
  EXPECT_EQ(result, "T:\\UP\\FOO.ZIP");
  EXPECT_EQ(Read(Host("T:\\UP\\FOO.ZIP")), "zip");

  // Each failed attempt adds the file's real path to the bad-list, so it appears twice, once per
  // attempt.
  EXPECT_EQ(Read(Host("T:\\VELTRANE.BAD")), "T:\\UP\\FOO.ZIP\r\nT:\\UP\\FOO.ZIP\r\n");
  std::string log = LogText();
  EXPECT_TRUE(Contains(log, "FOO.ZIP NOT ReNamed to FOO.BAD\r\n")) << log;
  EXPECT_TRUE(Contains(log, "FOO.ZIP NOT Moved to T:\\NOWHERE\r\n")) << log;
  EXPECT_EQ(state::RunResult, state::FileFailed);
}

}  // namespace
}  // namespace pipeline_test

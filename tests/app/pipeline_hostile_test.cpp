// Uploads made to hurt: an archive nested into itself without end, a zip
// bomb, members that climb out of the work folder, and member names full of
// shell characters. Each is contained: the damage stays in the work folder,
// which is gone afterwards, and the upload is still on disk or disposed of.
#include <cstdlib>

#include "app/process_file.h"
#include "pipeline_fixture.h"
#include "state/pipeline_state.h"
#include "state/run_state.h"

namespace pipeline_test {
namespace {

class PipelineHostileTest : public PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    MakeUploads();
    config::Config.FailedDisposition = config::Disposition::Rename;  // renamed to .BAD
    // A HOME of the test's own, with a file that must survive.
    if (const char* home = std::getenv("HOME")) savedHome_ = home;
    Write(host_ / "home" / "KEEP.TXT", "keep");
    ::setenv("HOME", (host_ / "home").string().c_str(), 1);
  }
  void TearDown() override {
    ::setenv("HOME", savedHome_.c_str(), 1);
    for (const char* name : {"VELTRANE_EXTRACT_MAX_BYTES", "VELTRANE_UPLOAD_MAX_BYTES", "VELTRANE_UPLOAD_MAX_FILES"})
      ::unsetenv(name);
    PipelineTest::TearDown();
  }

  // Nothing of the upload left the folders it belongs in.
  void ExpectContained() {
    EXPECT_EQ(WorkDriveEntries(), 0u);
    EXPECT_TRUE(fs::exists(host_ / "home" / "KEEP.TXT"));
    EXPECT_EQ(state::NestingLevel, 0);
  }

  std::string savedHome_;
};

// LOOP.ZIP holding LOOP.ZIP holding ... as deep as the recursion would go
// for an archive that holds itself.
TEST_F(PipelineHostileTest, ArchiveNestedWithoutEndStopsAtTheLimit) {
  Source("LOOP.TXT", "the bottom\r\n");
  Zip(host_ / "src" / "LOOP.ZIP", {"LOOP.TXT"});
  for (int level = 0; level < 11; ++level) {
    fs::create_directories(host_ / "src" / "up");
    fs::rename(host_ / "src" / "LOOP.ZIP", host_ / "src" / "up" / "LOOP.ZIP");
    ASSERT_EQ(Shell(host_ / "src" / "up", "zip -q -X ../LOOP.ZIP LOOP.ZIP"), 0);
    fs::remove_all(host_ / "src" / "up");
  }
  fs::copy_file(host_ / "src" / "LOOP.ZIP", Host(Upload("LOOP.ZIP")));

  app::ProcessFile(Upload("LOOP.ZIP"));

  std::string log = LogText();
  EXPECT_TRUE(Contains(log, "LOOP.ZIP NOT Unpacked: archives nested deeper than 8 levels!\r\n")) << log;
  EXPECT_TRUE(Contains(log, "LOOP.ZIP ReNamed to LOOP.BAD\r\n")) << log;
  EXPECT_FALSE(Contains(log, " OK! ")) << log;
  EXPECT_EQ(state::RunResult, state::FileFailed);
  EXPECT_TRUE(fs::exists(Host(Upload("LOOP.BAD"))));
  ExpectContained();
}

TEST_F(PipelineHostileTest, LimitIsTheNestingDepth) {
  // Two levels allowed: OUTER unpacked (level 0), MIDDLE unpacked (level 1),
  // INNER (level 2) is not.
  state::SetMaxNestingLevel(2);
  Source("DEEP.TXT", "deep\r\n");
  Zip(host_ / "src" / "INNER.ZIP", {"DEEP.TXT"});
  Zip(host_ / "src" / "MIDDLE.ZIP", {"INNER.ZIP"});
  Zip(Host(Upload("OUTER.ZIP")), {"MIDDLE.ZIP"});

  app::ProcessFile(Upload("OUTER.ZIP"));
  std::string log = LogText();
  EXPECT_TRUE(Contains(log, "INNER.ZIP NOT Unpacked: archives nested deeper than 2 levels!\r\n")) << log;
  EXPECT_EQ(state::RunResult, state::FileFailed);
  ExpectContained();

  // The next upload starts afresh.
  Zip(Host(Upload("FLAT.ZIP")), {"DEEP.TXT"});
  state::SetRunResult(state::NothingFailed);
  app::ProcessFile(Upload("FLAT.ZIP"));
  EXPECT_EQ(state::RunResult, state::NothingFailed);
  EXPECT_TRUE(Contains(LogText(), "FLAT.ZIP OK! "));
}

TEST_F(PipelineHostileTest, ZipBombIsRefused) {
  ::setenv("VELTRANE_EXTRACT_MAX_BYTES", "1000000", 1);
  Source("ZEROS.DAT", std::string(8 << 20, '\0'));
  Zip(Host(Upload("BOMB.ZIP")), {"ZEROS.DAT"});
  fs::remove(host_ / "src" / "ZEROS.DAT");

  app::ProcessFile(Upload("BOMB.ZIP"));

  EXPECT_EQ(state::RunResult, state::FileFailed);
  EXPECT_TRUE(fs::exists(Host(Upload("BOMB.BAD"))));
  std::string log = LogText();
  EXPECT_TRUE(Contains(log, "Extract Error: ")) << log;
  EXPECT_FALSE(Contains(log, " OK! ")) << log;
  ExpectContained();
}

// Four sibling archives of 1 MB each (two files apiece), every one well
// within the per-archive limits: the upload's budget counts them together,
// over every level, and the upload fails once they pass it.
TEST_F(PipelineHostileTest, SiblingArchivesTogetherOverTheBudgetFailTheUpload) {
  Source("HALF1.DAT", std::string(500000, '\0'));
  Source("HALF2.DAT", std::string(500000, '\0'));
  std::vector<std::string> siblings;
  for (const char* name : {"A.ZIP", "B.ZIP", "C.ZIP", "D.ZIP"}) {
    Zip(host_ / "src" / name, {"HALF1.DAT", "HALF2.DAT"});
    siblings.push_back(name);
  }
  struct Case {
    const char* maxBytes;
    const char* maxFiles;
    bool passes;
    std::string logLine;
  } cases[] = {
      {"5000000", "100", true, ""},
      // A and B fit; C would pass the budget and is stopped by its
      // front-end at what was left; D finds nothing left.
      {"3000000", "100", false, "C.ZIP NOT Unpacked: upload unpacks to more than 3000000 bytes or 100 files!\r\n"},
      {"5000000", "9", false, "C.ZIP NOT Unpacked: upload unpacks to more than 5000000 bytes or 9 files!\r\n"},
  };
  for (const Case& c : cases) {
    fs::remove(Host(Upload("SIBS.ZIP")));
    fs::remove(Host(Upload("SIBS.BAD")));
    const size_t logBefore = LogText().size();
    Zip(Host(Upload("SIBS.ZIP")), siblings);
    ::setenv("VELTRANE_UPLOAD_MAX_BYTES", c.maxBytes, 1);
    ::setenv("VELTRANE_UPLOAD_MAX_FILES", c.maxFiles, 1);
    state::SetRunResult(state::NothingFailed);

    app::ProcessFile(Upload("SIBS.ZIP"));

    const std::string log = LogText().substr(logBefore);
    if (c.passes) {
      EXPECT_TRUE(Contains(log, "SIBS.ZIP OK! ")) << log;
      EXPECT_EQ(state::RunResult, state::NothingFailed) << log;
      EXPECT_EQ(ZipMembers(Host(Upload("SIBS.ZIP"))).size(), 4u);
    } else {
      EXPECT_TRUE(Contains(log, c.logLine)) << log;
      EXPECT_TRUE(Contains(log, "D.ZIP NOT Unpacked: ")) << log;
      EXPECT_FALSE(Contains(log, " OK! ")) << log;
      EXPECT_EQ(state::RunResult, state::FileFailed);
      EXPECT_TRUE(fs::exists(Host(Upload("SIBS.BAD")))) << log;
    }
    ExpectContained();
  }
}

TEST_F(PipelineHostileTest, MembersClimbingOutAreRefused) {
  Write(Host(Upload("SLIP.ZIP")),
        StoredZip({{"README.TXT", "harmless\r\n"}, {"../../../../t/WC/EVIL.TXT", "evil"}, {"/tmp/EVIL2.TXT", "x"}}));

  app::ProcessFile(Upload("SLIP.ZIP"));

  EXPECT_EQ(state::RunResult, state::FileFailed);
  EXPECT_TRUE(fs::exists(Host(Upload("SLIP.BAD"))));
  for (const auto& e : fs::recursive_directory_iterator(host_)) EXPECT_NE(e.path().filename(), "EVIL.TXT") << e.path();
  EXPECT_FALSE(Contains(LogText(), " OK! "));
  ExpectContained();
}

// The names reach the tools as single arguments, never through a shell. The
// member archive is unpacked under its DOS name and comes back under it; a
// member that is no archive at all fails alone, as members do.
TEST_F(PipelineHostileTest, ShellCharactersInMemberNamesRunNothing) {
  const std::string inner = StoredZip({{"INNER.TXT", "inner\r\n"}});
  Write(Host(Upload("NAMES.ZIP")),
        StoredZip({{";rm -rf ~;.zip", inner}, {"$(touch PWNED).TXT", "x"}, {"`touch PWNED`.ARJ", "y"}}));

  app::ProcessFile(Upload("NAMES.ZIP"));

  for (const auto& e : fs::recursive_directory_iterator(host_)) EXPECT_NE(e.path().filename(), "PWNED") << e.path();
  std::vector<std::string> members = ZipMembers(Host(Upload("NAMES.ZIP")));
  EXPECT_EQ(members.size(), 3u);
  for (const std::string& m : members) {
    const bool repacked = m.size() > 4 && m.substr(m.size() - 4) == ".ZIP";
    EXPECT_TRUE(!repacked || m.find(';') == std::string::npos) << m;
  }
  std::string log = LogText();
  EXPECT_TRUE(Contains(log, "Extract Error: ")) << log;
  EXPECT_TRUE(Contains(log, "NAMES.ZIP OK! ")) << log;
  ExpectContained();
}

// An upload that brings its own packer: an executable member named as the
// configured packer, unpacked into the work folder the packer is started
// in. Members are data: it never runs, and the real packer repacks.
TEST_F(PipelineHostileTest, AMemberNamedAsThePackerNeverRuns) {
  const fs::path make = host_ / "make";
  const fs::path ran = host_ / "RAN";
  Write(make / "PKZIP.EXE", "#!/bin/sh\ntouch '" + ran.string() + "'\nexit 0\n");
  Write(make / "README.TXT", "harmless\r\n");
  fs::permissions(make / "PKZIP.EXE", fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const std::string zip = "cd '" + make.string() + "' && zip -q -X '" + Host(Upload("OWN.ZIP")).string() +
                          "' PKZIP.EXE README.TXT >/dev/null";
  ASSERT_EQ(std::system(zip.c_str()), 0);

  app::ProcessFile(Upload("OWN.ZIP"));

  EXPECT_FALSE(fs::exists(ran));
  EXPECT_TRUE(Contains(LogText(), "OWN.ZIP OK! ")) << LogText();
  EXPECT_EQ(ZipMembers(Host(Upload("OWN.ZIP"))), (std::vector<std::string>{"PKZIP.EXE", "README.TXT"}));
  ExpectContained();
}

}  // namespace
}  // namespace pipeline_test

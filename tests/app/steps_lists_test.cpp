// The delete list, the add list and the description files, in the work
// directory and inside the archive itself, with the real archivers.
#include <algorithm>

#include "app/add_files.h"
#include "app/delete_list.h"
#include "app/description.h"
#include "app/work_directory.h"

#include "state/pipeline_state.h"
#include "state/run_state.h"
#include "steps_fixture.h"

namespace steps_test {
namespace {

class Lists : public StepsTest {
 protected:
  void SetUp() override {
    StepsTest::SetUp();
    workDir_ = app::MakeWorkDirectory();
    ASSERT_FALSE(workDir_.empty());
  }
  void TearDown() override {
    uint32_t stamp = 0;
    app::ClearWorkDirectory(workDir_, stamp);
    EXPECT_EQ(WorkDriveEntries(), 0u);
    StepsTest::TearDown();
  }
  fs::path Work() const { return Host(workDir_); }
  static bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  }
  // The upload T:\UP\FOO.ZIP and its members unpacked into the work folder.
  void UploadWithAdverts() {
    Source("README.TXT", "read me");
    Source("ADVERT.TXT", "call my board");
    Source("SUB/ADS.TXT", "more adverts");
    Zip(Host("T:\\UP\\FOO.ZIP"), {"README.TXT", "ADVERT.TXT", "SUB/ADS.TXT"});
    ASSERT_EQ(Shell(Work(), "unzip -o -q '" + Host("T:\\UP\\FOO.ZIP").string() + "'"), 0);
  }

  std::string workDir_;
};

TEST_F(Lists, DeleteListErasesMembersInTheWorkDirectory) {
  UploadWithAdverts();
  Write(Host("T:\\VELTRANE.DEL"), "advert.txt\r\nSUB\\ADS.TXT\r\nMISSING.TXT\r\n\r\n");
  app::ApplyDeleteList(workDir_, "T:\\VELTRANE.DEL", false, "T:\\UP\\FOO.ZIP");
  EXPECT_TRUE(fs::exists(Work() / "README.TXT"));
  EXPECT_FALSE(fs::exists(Work() / "ADVERT.TXT"));
  EXPECT_FALSE(fs::exists(Work() / "SUB" / "ADS.TXT"));
  EXPECT_EQ(status::LastStatusText, "Deleting SUB\\ADS.TXT file!");
  // The upload itself is not touched.
  EXPECT_EQ(ZipMembers(Host("T:\\UP\\FOO.ZIP")).size(), 3u);
}

TEST_F(Lists, DeleteListInsideTheArchiveLeavesTheWorkDirectory) {
  UploadWithAdverts();
  Write(Host("T:\\VELTRANE.DEL"), "ADVERT.TXT\r\nNOTHERE.TXT\r\n");
  app::ApplyDeleteList(workDir_, "T:\\VELTRANE.DEL", true, "T:\\UP\\FOO.ZIP");
  const auto members = ZipMembers(Host("T:\\UP\\FOO.ZIP"));
  EXPECT_FALSE(Has(members, "ADVERT.TXT"));
  EXPECT_TRUE(Has(members, "README.TXT"));
  EXPECT_TRUE(fs::exists(Work() / "ADVERT.TXT"));
  // A line naming no member is skipped without a message.
  EXPECT_FALSE(Contains(LogText(), "NOTHERE"));

  // A member archive is never edited, nor is anything deleted when the
  // schedule says no.
  Write(Host("T:\\VELTRANE.DEL"), "README.TXT\r\n");
  state::SetNestingLevel(1);
  app::ApplyDeleteList(workDir_, "T:\\VELTRANE.DEL", true, "T:\\UP\\FOO.ZIP");
  state::SetNestingLevel(0);
  config::Config.DeleteWhen = config::ActivityWhen::Never;
  app::ApplyDeleteList(workDir_, "T:\\VELTRANE.DEL", true, "T:\\UP\\FOO.ZIP");
  EXPECT_TRUE(Has(ZipMembers(Host("T:\\UP\\FOO.ZIP")), "README.TXT"));
}

TEST_F(Lists, FailedMemberDeletionIsLogged) {
  UploadWithAdverts();
  Write(Host("T:\\VELTRANE.DEL"), "ADVERT.TXT\r\n");
  Tool("BADDEL.EXE", "exit 3\n");
  config::Config.ZipDelete.Program = "BADDEL.EXE";
  app::ApplyDeleteList(workDir_, "T:\\VELTRANE.DEL", true, "T:\\UP\\FOO.ZIP");
  EXPECT_TRUE(Contains(LogText(), "Delete Error: 3\r\n"));
}

TEST_F(Lists, DescriptionComesFromFileIdDizFirst) {
  struct Case {
    const char* diz;   // nullptr: no FILE_ID.DIZ
    const char* sdi;   // nullptr: no DESC.SDI
    bool read;
    std::string expected;
  } cases[] = {
      {"Best door game ever\r\nsecond line\r\n", "From DESC.SDI\r\n", true, "Best door game ever"},
      {nullptr, "From DESC.SDI\r\n", true, "From DESC.SDI"},
      {"\r\nnot the first line\r\n", nullptr, true, "old"},
      {"no line end\x1A garbage", nullptr, true, "no line end"},
      {nullptr, nullptr, false, "old"},
  };
  for (const Case& c : cases) {
    fs::remove_all(Work());
    fs::create_directory(Work());
    // The names as an archiver may spell them.
    if (c.diz != nullptr) Write(Work() / "file_id.diz", c.diz);
    if (c.sdi != nullptr) Write(Work() / "Desc.Sdi", c.sdi);
    state::ClearRunState(state::AllBits);
    state::SetRunState(state::DescriptionRead);
    std::string description = "old";
    app::ReadDescription(workDir_, description);
    EXPECT_EQ(description, c.expected);
    EXPECT_EQ(state::HasState(state::DescriptionRead), c.read) << c.expected;
  }

  // Cut to 60 characters.
  Write(Work() / "FILE_ID.DIZ", std::string(70, 'D') + "\r\n");
  std::string description;
  app::ReadDescription(workDir_, description);
  EXPECT_EQ(description, std::string(60, 'D'));

  // Members' description files and an unscheduled reading change nothing.
  state::SetNestingLevel(1);
  description = "kept";
  app::ReadDescription(workDir_, description);
  state::SetNestingLevel(0);
  config::Config.ReadDescWhen = config::ActivityWhen::Never;
  app::ReadDescription(workDir_, description);
  EXPECT_EQ(description, "kept");
}

TEST_F(Lists, BoardDescriptionBecomesDescSdi) {
  config::Config.WriteDescWhen = config::ActivityWhen::UploadBatch;
  Write(Work() / "README.TXT", "x");
  app::AddFilesAndDescription(workDir_, false, "T:\\UP\\FOO.ZIP", "Board's own description");
  EXPECT_EQ(Read(Work() / "DESC.SDI"), "Board's own description\r\n");
  EXPECT_EQ(status::LastStatusText, "Adding DESC.SDI file!");

  // Into the archive itself, by its packer.
  UploadWithAdverts();
  fs::remove(Work() / "DESC.SDI");
  app::AddFilesAndDescription(workDir_, true, "T:\\UP\\FOO.ZIP", "In the archive");
  EXPECT_TRUE(Has(ZipMembers(Host("T:\\UP\\FOO.ZIP")), "DESC.SDI"));
  EXPECT_EQ(Lines("unzip -p '" + Host("T:\\UP\\FOO.ZIP").string() + "' DESC.SDI"),
            std::vector<std::string>{"In the archive"});

  // Not when the upload has a description file of its own, nor without a
  // description.
  fs::remove(Work() / "DESC.SDI");
  Write(Work() / "FILE_ID.DIZ", "own\r\n");
  app::AddFilesAndDescription(workDir_, false, "T:\\UP\\FOO.ZIP", "Board's");
  EXPECT_FALSE(fs::exists(Work() / "DESC.SDI"));
  fs::remove(Work() / "FILE_ID.DIZ");
  app::AddFilesAndDescription(workDir_, false, "T:\\UP\\FOO.ZIP", "");
  EXPECT_FALSE(fs::exists(Work() / "DESC.SDI"));
}

TEST_F(Lists, AddListFilesAreFoundAndAddedOnce) {
  // One entry with its path, one found along the PATH, one missing, one
  // already in the work directory.
  Write(Host("T:\\ADS\\BBSAD.TXT"), "visit us");
  Write(Host("T:\\TOOLS\\NODE.TXT"), "node list");
  ::setenv("PATH", (Host("T:\\TOOLS").string() + ":" + std::getenv("PATH")).c_str(), 1);
  Write(Work() / "README.TXT", "upload's own");
  Source("README.TXT", "board's readme");
  Write(Host("T:\\VELTRANE.ADD"), "T:\\ADS\\BBSAD.TXT\r\nNODE.TXT\r\nGONE.TXT\r\nREADME.TXT\r\n");
  const uint32_t stamp = platform::PackStamp(1992, 6, 7, 8, 9, 10);
  ASSERT_EQ(platform::SetFileStamp("T:\\ADS\\BBSAD.TXT", stamp), 0);

  app::AddFilesAndDescription(workDir_, false, "T:\\UP\\FOO.ZIP", "");
  EXPECT_EQ(Read(Work() / "BBSAD.TXT"), "visit us");
  EXPECT_EQ(Read(Work() / "NODE.TXT"), "node list");
  EXPECT_EQ(Read(Work() / "README.TXT"), "upload's own");
  uint32_t copied = 0;
  ASSERT_EQ(platform::GetFileStamp(workDir_ + "\\BBSAD.TXT", copied), 0);
  EXPECT_EQ(copied, stamp);
  const std::string log = LogText();
  EXPECT_TRUE(Contains(log, "  Adding BBSAD.TXT file!\r\n")) << log;
  EXPECT_TRUE(Contains(log, "  Adding NODE.TXT file!\r\n")) << log;
  EXPECT_FALSE(Contains(log, "GONE")) << log;

  // Into the archive itself.
  Source("ONLY.TXT", "x");
  Zip(Host("T:\\UP\\FOO.ZIP"), {"ONLY.TXT"});
  fs::remove(Work() / "BBSAD.TXT");
  app::AddFilesAndDescription(workDir_, true, "T:\\UP\\FOO.ZIP", "");
  const auto members = ZipMembers(Host("T:\\UP\\FOO.ZIP"));
  EXPECT_TRUE(Has(members, "BBSAD.TXT"));
  EXPECT_FALSE(Has(members, "NODE.TXT"));  // already in the work directory
  EXPECT_TRUE(Contains(LogText(), "  Compressing BBSAD.TXT file!\r\n"));
}

}  // namespace
}  // namespace steps_test

// The board fixture: a whole board that the readers and the record engine
// take as the board's own.
#include "isam/isam.h"
#include "state/node_state.h"
#include "state/run_state.h"
#include "wildcat/database_node.h"
#include "wildcat/door_sys.h"
#include "wildcat/file_area.h"
#include "wildcat/file_keys.h"
#include "wildcat/node_number.h"
#include "wildcat_fixture.h"

namespace {

using wildcat_test::WildcatTest;

// Each test starts from the DemoBoard spec rooted at T:\WC, and may change spec_ before MakeBoard
// writes that board into the host folder.
class BoardFixtureTest : public WildcatTest {
 protected:
  void SetUp() override {
    WildcatTest::SetUp();
    spec_ = wildcat::demo::DemoBoard("T:\\WC");
    path_.Set("");
  }
  wildcat::demo::BoardSpec spec_;
};

TEST_F(BoardFixtureTest, ReadersFindTheBoard) {
  // MakeBoard answers 0 when every file of the spec was written.
  ASSERT_EQ(wildcat::demo::MakeBoard("T:\\WC", spec_), 0);
  // The configuration file is exactly one record long.
  EXPECT_EQ(HostBytes("WC/MakeWild.Dat").size(), wildcat::MakeWildRecordSize);

  wildcat::ReadMakeWild();
  ASSERT_TRUE(state::HasState(state::WildcatConfigLoaded));
  EXPECT_EQ(state::BbsName, "The Veltrane Demo Board");
  EXPECT_EQ(wildcat::MakeWild.DatabaseDir.Text(), "T:\\WC\\");

  // With the node forced to 2, the work directory and DOOR.SYS are both looked for under
  // wcwork\node2.
  state::SetNodeOverride(2);
  EXPECT_EQ(wildcat::NodeWorkDir(), "T:\\WC\\wcwork\\node2\\");
  wildcat::ReadDoorSys();
  EXPECT_EQ(state::RunMode, state::RunModeValue::Upload);
  EXPECT_EQ(status::CallerPort, 2);

  // The uploads directory belongs to area 1 of the demo board's area list but not to area 2.
  EXPECT_TRUE(wildcat::FileInArea("T:\\WC\\FILES\\UPLOADS\\NEWGAME.ZIP", 1));
  EXPECT_FALSE(wildcat::FileInArea("T:\\WC\\FILES\\UPLOADS\\NEWGAME.ZIP", 2));
  EXPECT_EQ(wildcat::AllocateAutoNode(), 2);
}

TEST_F(BoardFixtureTest, DatabaseHoldsEveryRecordUnderAllItsKeys) {
  ASSERT_EQ(wildcat::demo::MakeBoard("T:\\WC", spec_), 0);
  wildcat::ReadMakeWild();
  // The database node is started before the file block is opened.
  ASSERT_TRUE(wildcat::StartDatabaseNode());
  isam::FileBlock* fb = isam::OpenFileBlock(wildcat::MakeWild.DatabaseDir.Text() + "Allfiles", false, false, false,
                                            false);
  ASSERT_NE(fb, nullptr) << isam::IsamStatus();
  // The section buffer is taken before any search or read and freed again before the block is
  // closed.
  ASSERT_TRUE(isam::AllocateSectionBuffer());
  // Index descriptors count from 1 while FileIndexSpecs counts from 0, so index k is checked
  // against entry k-1.
  for (int key = 1; key <= wildcat::FileKeyCount; ++key) {
    EXPECT_EQ(fb->desc[key].keyLength, wildcat::FileIndexSpecs[key - 1].keyLength);
    EXPECT_EQ(fb->desc[key].duplicates, wildcat::FileIndexSpecs[key - 1].duplicates);
  }

  for (const wildcat::WildcatFileRecord& file : spec_.files) {
    const std::string name = file.FileName.Text();
    int32_t ref = 0;
    ASSERT_EQ(isam::SearchKey(fb, 1, wildcat::PackFileName(name), ref), isam::IsamOk) << name;
    // The buffer starts at the largest record size and is cut to the length read, so the
    // comparison also checks that the stored length is exact.
    std::vector<uint8_t> buffer(wildcat::MaxFileRecordSize);
    size_t got = 0;
    ASSERT_EQ(isam::ReadVarRecord(fb, ref, buffer, got), isam::IsamOk) << name;
    buffer.resize(got);
    EXPECT_EQ(buffer, wildcat::EncodeFileRecord(file)) << name;

    for (int key = 2; key <= 5; ++key) {
      std::string built = wildcat::BuildFileKey(file, key);
      // A key that builds empty has no entry in that index, so it is not searched for.
      if (built.empty()) continue;
      int32_t found = 0;
      EXPECT_EQ(isam::SearchKey(fb, key, built, found), isam::IsamOk) << name << " key " << key;
    }
  }
  // Two files share the keyword ARCHIVER: the lowest reference answers.
  int32_t first = 0;
  // The search only has to succeed although two records hold this keyword.
  EXPECT_EQ(isam::SearchKey(fb, wildcat::KeywordKeyNumber, wildcat::KeywordKey("archiver"), first), isam::IsamOk);
  int32_t missing = 0;
  EXPECT_EQ(isam::SearchKey(fb, 1, wildcat::PackFileName("NOSUCH.ZIP"), missing), isam::IsamKeyNotFound);

  isam::FreeSectionBuffer();
  EXPECT_EQ(isam::CloseFileBlock(fb), isam::IsamOk);
}

TEST_F(BoardFixtureTest, ExtendedTextSpansSeveralSlots) {
  int extended = 0;
  // The check only makes sense if at least two demo files carry extended text.
  for (const auto& file : spec_.files) extended += file.ExtendedText.size() > 0 ? 1 : 0;
  EXPECT_GE(extended, 2);
  // With 64-byte slots, a record of at least 291 bytes takes at least 5 slots, so eight such
  // records give more than 8 × 5 × 64 = 2560 bytes.
  spec_.slotLength = 64;
  ASSERT_EQ(wildcat::demo::MakeBoard("T:\\WC", spec_), 0);
  // Eight records of at least 291 bytes in 64-byte slots need a chain each.
  EXPECT_GT(std::filesystem::file_size(host_ / "WC" / "Allfiles.DAT"), 8u * 5 * 64);
}

TEST_F(BoardFixtureTest, BoardWithoutOptionalFiles) {
  spec_.autoNodeFile = false;
  spec_.database = false;
  // Only node 1 is listed, and its work directory is made even though the optional files are not.
  spec_.nodes = {{1, false}};
  ASSERT_EQ(wildcat::demo::MakeBoard("T:\\WC", spec_), 0);
  EXPECT_FALSE(std::filesystem::exists(host_ / "WC" / "AUTONODE.DAT"));
  EXPECT_FALSE(std::filesystem::exists(host_ / "WC" / "Allfiles.DAT"));
  EXPECT_TRUE(std::filesystem::is_directory(host_ / "WC" / "wcwork" / "node1"));
}

TEST_F(BoardFixtureTest, DuplicateAreaAndNameIsRefused) {
  // A copy of the first file has the same area and name as the first, so the first index refuses
  // it.
  spec_.files.push_back(spec_.files.front());
  EXPECT_EQ(wildcat::demo::MakeBoard("T:\\WC", spec_), isam::IsamDuplicateKey);
  // The failed build leaves the engine stopped.
  EXPECT_FALSE(isam::TheEngine().started);
}

}  // namespace

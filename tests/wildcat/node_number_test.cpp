// The node number's sources, the node work directory, AUTONODE.DAT and the
// start of the database engine for the node.
#include "isam/engine.h"
#include "state/node_state.h"
#include "wildcat/database_node.h"
#include "wildcat/node_number.h"
#include "wildcat_fixture.h"

namespace {

using wildcat_test::WildcatTest;

class NodeNumberTest : public WildcatTest {};

TEST_F(NodeNumberTest, SourcesInOrder) {
  struct Case {
    uint16_t override_;
    const char* wcnodeid;  // null: unset
    uint16_t node;
  } cases[] = {
      {0, "12", 12},  {5, "12", 5},    {0, "ABC", 7}, {0, nullptr, 7}, {0, "", 7},
      {0, "1234", 123}, {0, "0", 0},   {0, "-5", 7},  {0, "+4", 4},    {0, "3X", 7},
  };
  // DefaultNode 7 is the fallback when neither the override nor WCNODEID yields a number.
  wildcat::MakeWild.DefaultNode = 7;
  for (const Case& c : cases) {
    // An override of 0 counts as none: with WCNODEID "12" the node is 12.
    state::SetNodeOverride(c.override_);
    if (c.wcnodeid != nullptr) {
      wcnodeid_.Set(c.wcnodeid);
    } else {
      wcnodeid_.Unset();
    }
    EXPECT_EQ(wildcat::GetNodeNumber(), c.node) << (c.wcnodeid ? c.wcnodeid : "(unset)") << " -N " << c.override_;
    // GetNodeNumber also stores its result in state::NodeNumber.
    EXPECT_EQ(state::NodeNumber, c.node);
  }
}

TEST_F(NodeNumberTest, WorkDirectoryBesideMakeWild) {
  state::SetNodeOverride(3);
  config::Config.MakeWildPath = "C:\\WC\\MakeWild.Dat";
  EXPECT_EQ(wildcat::NodeWorkDir(), "C:\\WC\\wcwork\\node3\\");
  config::Config.MakeWildPath = "";
  EXPECT_EQ(wildcat::NodeWorkDir(), "wcwork\\node3\\");
}

class AutoNodeTest : public WildcatTest {
 protected:
  void SetUp() override {
    WildcatTest::SetUp();
    // AllocateAutoNode looks for AUTONODE.DAT in the folder of this MakeWild.Dat path.
    config::Config.MakeWildPath = "T:\\WC\\MakeWild.Dat";
  }
};

TEST_F(AutoNodeTest, TakesFirstFreeNodeElseTheLast) {
  struct Case {
    std::string before;
    uint16_t node;
    std::string after;
  } cases[] = {
      {"\x02\x02\x01\x01", 3, "\x02\x02\x02\x01"},
      {"\x02\x02", 2, "\x02\x02"},
      {"\x01", 1, "\x02"},
      {std::string("\x00\x07\x01", 3), 3, std::string("\x00\x07\x02", 3)},  // other values are not free
  };
  // Each byte is one node, numbered from 1; only a byte of 1 is free. The first free byte becomes
  // 2 and its number is returned, so 02 02 01 01 gives node 3. With none free, the last node is
  // returned and the file stays as it was.
  for (const Case& c : cases) {
    WriteHost("WC/AUTONODE.DAT", c.before);
    EXPECT_EQ(wildcat::AllocateAutoNode(), c.node);
    EXPECT_EQ(HostText("WC/AUTONODE.DAT"), c.after);
    EXPECT_TRUE(state::AutoNodeTaken);
  }
}

TEST_F(AutoNodeTest, EmptyOrMissingFileGivesNoNode) {
  // With no file the node is 0 and AutoNodeTaken stays false.
  EXPECT_EQ(wildcat::AllocateAutoNode(), 0);
  EXPECT_FALSE(state::AutoNodeTaken);

  WriteHost("WC/AUTONODE.DAT", "");
  // An empty file also gives 0, but AutoNodeTaken is set; releasing node 0 then changes nothing.
  EXPECT_EQ(wildcat::AllocateAutoNode(), 0);
  EXPECT_TRUE(state::AutoNodeTaken);
  wildcat::ReleaseAutoNode(0);
  EXPECT_EQ(HostText("WC/AUTONODE.DAT"), "");
}

TEST_F(AutoNodeTest, ReleaseOnlyAfterANodeWasTaken) {
  WriteHost("WC/AUTONODE.DAT", "\x02\x02");
  // Without AutoNodeTaken set, a release leaves the file alone.
  wildcat::ReleaseAutoNode(2);
  EXPECT_EQ(HostText("WC/AUTONODE.DAT"), "\x02\x02");

  state::NoteAutoNodeTaken();
  wildcat::ReleaseAutoNode(2);
  EXPECT_EQ(HostText("WC/AUTONODE.DAT"), "\x02\x01");
  wildcat::ReleaseAutoNode(9);  // past the end: the file keeps its length
  EXPECT_EQ(HostText("WC/AUTONODE.DAT"), "\x02\x01");
}

class DatabaseNodeTest : public WildcatTest {};

TEST_F(DatabaseNodeTest, NoNodeFromAnySourceIsLogged) {
  struct Case {
    const char* name;
    uint32_t options;
    bool autoNodeFile;
  } cases[] = {
      {"no source", 0, false},
      {"no AUTONODE.DAT", wildcat::AutoNodeOption, false},
      {"empty AUTONODE.DAT", wildcat::AutoNodeOption, true},
  };
  for (const Case& c : cases) {
    Reset();
    std::filesystem::remove(host_ / "WC" / "AUTONODE.DAT");
    if (c.autoNodeFile) WriteHost("WC/AUTONODE.DAT", "");
    wildcat::MakeWildRecord r;
    r.WildcatOptions = c.options;
    UseBoard(r);
    OpenTestLog();
    // None of these cases yields a node number, so the start fails, the engine stays stopped and
    // the error is logged.
    EXPECT_FALSE(wildcat::StartDatabaseNode()) << c.name;
    EXPECT_FALSE(isam::TheEngine().started) << c.name;
    EXPECT_NE(LogText().find("* ERROR: Getting node ID number"), std::string::npos) << c.name;
    std::filesystem::remove(host_ / "TEST.LOG");
  }
}

TEST_F(DatabaseNodeTest, AutomaticNodeIsKeptForTheRestOfTheRun) {
  WriteHost("WC/AUTONODE.DAT", "\x02\x01\x01");
  wildcat::MakeWildRecord r;
  r.WildcatOptions = wildcat::AutoNodeOption;
  r.NetworkType = 2;
  UseBoard(r);

  // Node 2 is the first free byte; it goes into DefaultNode and NodeNumber as well as the engine.
  ASSERT_TRUE(wildcat::StartDatabaseNode());
  EXPECT_EQ(isam::TheEngine().nodeNumber, 2);
  EXPECT_EQ(wildcat::MakeWild.DefaultNode, 2);
  EXPECT_EQ(state::NodeNumber, 2);
  EXPECT_EQ(HostText("WC/AUTONODE.DAT"), "\x02\x02\x01");
  (void)isam::StopIsam();
  wildcat::ReleaseAutoNode(2);

  // The next update takes the same node without touching AUTONODE.DAT.
  ASSERT_TRUE(wildcat::StartDatabaseNode());
  // The second start takes node 2 from DefaultNode, so the byte released above stays 01.
  EXPECT_EQ(isam::TheEngine().nodeNumber, 2);
  EXPECT_EQ(HostText("WC/AUTONODE.DAT"), "\x02\x01\x01");
}

TEST_F(DatabaseNodeTest, BoardNodeStandsWhateverTheDriverFound) {
  struct Case {
    uint8_t network;
    uint16_t node;
    bool started;
  } cases[] = {{0, 4, true}, {2, 4, true}, {2, 51, false}};
  for (const Case& c : cases) {
    wildcat::MakeWildRecord r;
    r.NetworkType = c.network;
    UseBoard(r);
    state::SetNodeOverride(c.node);
    EXPECT_EQ(wildcat::StartDatabaseNode(), c.started) << int{c.network} << " node " << c.node;
    EXPECT_EQ(isam::TheEngine().nodeNumber, c.node);
    // Stopping a started engine keeps the next case from finding it still running.
    if (isam::TheEngine().started) (void)isam::StopIsam();
  }
}

}  // namespace

// DOOR.SYS: the caller's port and terminal, and the upload run it signals.
#include "state/node_state.h"
#include "state/run_state.h"
#include "wildcat/door_sys.h"
#include "wildcat_fixture.h"

namespace {

using wildcat_test::WildcatTest;

// Each test points the MakeWild path at T:\WC and forces node 2, so ReadDoorSys reads
// WC/WCWORK/NODE2/DOOR.SYS.
class DoorSysTest : public WildcatTest {
 protected:
  void SetUp() override {
    WildcatTest::SetUp();
    config::Config.MakeWildPath = "T:\\WC\\MakeWild.Dat";
    state::SetNodeOverride(2);
  }
  void WriteDoorSys(const wildcat::demo::NodeSpec& node) {
    WriteHost("WC/WCWORK/NODE2/DOOR.SYS", wildcat::demo::DoorSysText(node));
  }
};

TEST_F(DoorSysTest, PortAndGraphicsLines) {
  struct Case {
    std::string portLine;
    std::string graphicsLine;
    int lines;
    uint8_t port;
    uint8_t graphics;
  } cases[] = {
      {"COM2:", "GR", 52, 2, 2},
      {"COM0:", "GR", 52, 0, 2},
      {"COM1:", "NG", 52, 1, 1},
      {"COM4:", " GRAPH", 20, 4, 2},  // within the first five characters
      {"COM4:", "    GR", 20, 4, 1},  // past them
      {"LOCAL", "GR", 52, 0, 2},      // fourth character not a digit
      {"COM", "GR", 31, 0, 2},        // line too short
      {"COM3:", "NG", 5, 3, 7},       // no line 20: the graphics stay as they were
  };
  for (const Case& c : cases) {
    // Reset clears the state between cases, so the SetUp settings are made again.
    Reset();
    config::Config.MakeWildPath = "T:\\WC\\MakeWild.Dat";
    state::SetNodeOverride(2);
    status::CallerGraphics = 7;
    WriteDoorSys({2, true, c.portLine, c.graphicsLine, c.lines});
    wildcat::ReadDoorSys();
    EXPECT_EQ(state::RunMode, state::RunModeValue::Upload) << c.portLine;
    EXPECT_EQ(status::CallerPort, c.port) << c.portLine << " / " << c.graphicsLine;
    EXPECT_EQ(status::CallerGraphics, c.lines >= 20 ? c.graphics : 7) << c.portLine << " / " << c.graphicsLine;
  }
}

// An empty file still exists, so the run still becomes an upload.
TEST_F(DoorSysTest, EmptyFileStillMakesAnUploadRun) {
  WriteHost("WC/WCWORK/NODE2/DOOR.SYS", "");
  wildcat::ReadDoorSys();
  EXPECT_EQ(state::RunMode, state::RunModeValue::Upload);
  EXPECT_EQ(status::CallerPort, 0);
  EXPECT_EQ(status::CallerGraphics, 2);
}

// Only node 1 has a DOOR.SYS while the node is forced to 2.
TEST_F(DoorSysTest, MissingFileLeavesTheRunAsItIs) {
  WriteHost("WC/WCWORK/NODE1/DOOR.SYS", wildcat::demo::DoorSysText({1, true, "COM2:", "GR", 52}));
  wildcat::ReadDoorSys();  // node 2 has none
  EXPECT_EQ(state::RunMode, state::RunModeValue::Interactive);
  EXPECT_EQ(status::CallerPort, 0);
}

TEST(DoorSysLines, LineEndsAndEndOfText) {
  using V = std::vector<std::string>;
  // Lines end at CRLF or LF and each is cut to its first five characters; a blank line gives "", a
  // last line without an end is kept, Ctrl-Z ends the text, the second argument caps the line
  // count and empty text gives none.
  EXPECT_EQ(wildcat::DoorSysLineHeads("COM2:\r\n19200\r\n", 20), (V{"COM2:", "19200"}));
  EXPECT_EQ(wildcat::DoorSysLineHeads("COM2:LONGER\nB\r\n\r\nD", 20), (V{"COM2:", "B", "", "D"}));
  EXPECT_EQ(wildcat::DoorSysLineHeads("A\r\nB\r\n\x1A" "C\r\n", 20), (V{"A", "B"}));
  EXPECT_EQ(wildcat::DoorSysLineHeads("A\nB\nC\n", 2), (V{"A", "B"}));
  EXPECT_EQ(wildcat::DoorSysLineHeads("", 20), V{});
}

}  // namespace

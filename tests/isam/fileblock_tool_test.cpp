// The sysop tool as a child process: create, check (sound and damaged),
// list keys, dump.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "isam/btree.h"
#include "isam/slot_storage.h"
#include "isam/var_record.h"
#include "isam_fixture.h"

namespace isam_test {
namespace {

using namespace isam;

// Runs the built fileblock_tool through the shell and redirects both of its output streams into
// tool.out in the test folder. That file is then read back into out.
class FileBlockTool : public IsamTest {
 protected:
  // Runs the tool; its exit code, and its output in out.
  int Tool(const std::string& args, std::string& out) {
    std::filesystem::path log = Host("tool.out");
    std::string command = std::string(VELTRANE_BINARY_DIR) + "/fileblock_tool " + args + " >" + log.string() + " 2>&1";
    int status = std::system(command.c_str());
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    out = text.str();
    // Returns -1 when the child did not exit normally, so it never matches the 0, 1 or 2 the tests
    // expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Arg(const std::string& base) const { return Host(base).string(); }
};

TEST_F(FileBlockTool, CreateFillCheckListDump) {
  std::string out;
  // The 64-byte data file is only the header slot, and the index file holds one page per index,
  // PageLength(12) + PageLength(3) bytes.
  ASSERT_EQ(Tool("create " + Arg("FILES") + " 64 12 3d", out), 0) << out;
  EXPECT_EQ(std::filesystem::file_size(Host("FILES.DAT")), 64u);
  EXPECT_EQ(std::filesystem::file_size(Host("FILES.IX")), static_cast<uintmax_t>(PageLength(12) + PageLength(3)));

  FileBlock* fb = OpenFileBlock(Name("FILES"), false, false, false, false);
  ASSERT_NE(fb, nullptr);
  // The section buffer is held around the WriteVarRecord calls and freed before close.
  ASSERT_TRUE(AllocateSectionBuffer());
  const char* names[] = {"ZETA.ZIP", "ALPHA.ARJ", "MIDDLE.LZH"};
  for (const char* name : names) {
    int32_t ref = 0;
    std::vector<uint8_t> slot(64, 0);
    ASSERT_EQ(AddSlot(fb, slot, ref), IsamOk);
    std::string record = std::string(name) + std::string(100, '.');
    ASSERT_EQ(WriteVarRecord(fb, ref, std::vector<uint8_t>(record.begin(), record.end())), IsamOk);
    ASSERT_EQ(InsertKey(fb, 1, ref, name), IsamOk);
    ASSERT_EQ(InsertKey(fb, 2, ref, "UPL"), IsamOk);
  }
  FreeSectionBuffer();
  ASSERT_EQ(CloseFileBlock(fb), IsamOk);

  ASSERT_EQ(Tool("check " + Arg("FILES"), out), 0) << out;
  EXPECT_NE(out.find("sound"), std::string::npos) << out;
  EXPECT_NE(out.find("index 1: 3 key(s), height 1"), std::string::npos) << out;

  ASSERT_EQ(Tool("keys " + Arg("FILES") + " 1", out), 0) << out;
  // Every record takes a first slot and one continuation slot.
  EXPECT_EQ(out, "ALPHA.ARJ\t3\nMIDDLE.LZH\t5\nZETA.ZIP\t1\n");
  // Index 2 holds the same key three times, one entry per record, ordered by record number.
  ASSERT_EQ(Tool("keys " + Arg("FILES") + " 2", out), 0) << out;
  EXPECT_EQ(out, "UPL\t1\nUPL\t3\nUPL\t5\n");
  // Index 3 does not exist, which gives exit 2, the same code used for an unknown command.
  EXPECT_EQ(Tool("keys " + Arg("FILES") + " 3", out), 2) << out;

  ASSERT_EQ(Tool("dump " + Arg("FILES") + " 3 record", out), 0) << out;
  // The 109 bytes are the 9-character name plus 100 dots.
  EXPECT_NE(out.find("record 3: 109 byte(s)"), std::string::npos) << out;
  EXPECT_NE(out.find("ALPHA.ARJ"), std::string::npos) << out;
  ASSERT_EQ(Tool("dump " + Arg("FILES") + " 0", out), 0) << out;
  EXPECT_NE(out.find("slot 0: 64 byte(s)"), std::string::npos) << out;
}

TEST_F(FileBlockTool, CheckListsFaults) {
  std::string out;
  ASSERT_EQ(Tool("create " + Arg("BAD") + " 32 4", out), 0) << out;
  FileBlock* fb = OpenFileBlock(Name("BAD"), false, false, false, false);
  ASSERT_NE(fb, nullptr);
  std::vector<uint8_t> slot(32, 0);
  int32_t ref = 0;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(AddSlot(fb, slot, ref), IsamOk);
  ASSERT_EQ(InsertKey(fb, 1, 2, "KEY"), IsamOk);
  // Freeing 3 and then 1 gives the chain 1 -> 3, and the first check must pass before the patches
  // add faults.
  ASSERT_EQ(FreeSlot(fb, 3), IsamOk);
  ASSERT_EQ(FreeSlot(fb, 1), IsamOk);
  ASSERT_EQ(CloseFileBlock(fb), IsamOk);
  ASSERT_EQ(Tool("check " + Arg("BAD"), out), 0) << out;

  PatchI32("BAD.DAT", 3 * 32, 1);  // slot 3 links back to 1: the chain loops
  PatchI32("BAD.IX", PageLength(4) + 6, 3);  // the key refers to a free slot
  Patch("BAD.DAT", 20, {1});
  // Exit 1 means faults were found; all three are listed in one run.
  EXPECT_EQ(Tool("check " + Arg("BAD"), out), 1);
  EXPECT_NE(out.find("modified marker set"), std::string::npos) << out;
  EXPECT_NE(out.find("free chain loops at 1"), std::string::npos) << out;
  EXPECT_NE(out.find("refers to free slot 3"), std::string::npos) << out;

  PatchI32("BAD.IX", 8, INT32_MAX);  // pages used: far more than the file holds
  EXPECT_EQ(Tool("check " + Arg("BAD"), out), 1);
  EXPECT_NE(out.find("2147483647 pages need"), std::string::npos) << out;

  // Ten bytes cannot hold the index header, which reaches past offset 16.
  std::filesystem::resize_file(Host("BAD.IX"), 10);
  EXPECT_EQ(Tool("check " + Arg("BAD"), out), 1);
  EXPECT_NE(out.find("cannot read the headers"), std::string::npos) << out;
  EXPECT_EQ(Tool("check " + Arg("NONE"), out), 1);
  EXPECT_EQ(Tool("frobnicate", out), 2);
  // Key length 31 is refused at create with exit 2, matching the IsamBadKeyLength refusal at open.
  EXPECT_EQ(Tool("create " + Arg("X") + " 64 31", out), 2);
}

}  // namespace
}  // namespace isam_test

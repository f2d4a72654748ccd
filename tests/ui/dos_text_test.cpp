// DOS text files: lines, their ends, the trailing Ctrl-Z, and replacing the
// file on disk without ever losing the old one.
#include "ui/dos_text.h"

#include <gtest/gtest.h>

#include "platform/fs_fixture.h"

namespace {

namespace stdfs = std::filesystem;

using ui::DosText;

struct RoundTrip {
  const char* bytes;
  std::vector<std::string> lines;
  bool lfOnly, lastLineEnded, ctrlZ;
};

TEST(DosTextTest, FilesComeBackByteForByte) {
  const RoundTrip cases[] = {
      {"", {""}, false, false, false},
      {"ONE\r\nTWO\r\n", {"ONE", "TWO"}, false, true, false},
      {"ONE\r\nTWO\r\n\x1A", {"ONE", "TWO"}, false, true, true},
      {"ONE\r\nTWO", {"ONE", "TWO"}, false, false, false},
      {"ONE\r\nTWO\x1A", {"ONE", "TWO"}, false, false, true},
      {"one\ntwo\n", {"one", "two"}, true, true, false},
      {"\r\n\r\n", {"", ""}, false, true, false},
      {"A\rB\r\n", {"A\rB"}, false, true, false},  // a lone CR is text
      {"\x1A", {""}, false, false, true},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
    const DosText text = ui::ParseDosText(c.bytes);
    EXPECT_EQ(text.lines, c.lines);
    EXPECT_EQ(text.lfOnly, c.lfOnly);
    EXPECT_EQ(text.lastLineEnded, c.lastLineEnded);
    EXPECT_EQ(text.ctrlZ, c.ctrlZ);
    EXPECT_EQ(ui::DosTextBytes(text), c.bytes);
    EXPECT_EQ(ui::DosTextLength(text), std::string(c.bytes).size());
  }
}

TEST(DosTextTest, LinesAddedToADosFileEndInCrLfAndKeepTheCtrlZLast) {
  DosText text = ui::ParseDosText("ONE\r\n\x1A");
  text.lines.push_back("TWO");
  EXPECT_EQ(ui::DosTextBytes(text), "ONE\r\nTWO\r\n\x1A");
  // Mixed ends are made DOS ends.
  text = ui::ParseDosText("A\nB\r\n");
  EXPECT_EQ(ui::DosTextBytes(text), "A\r\nB\r\n");
}

using ReplaceTest = fs_test::FsTest;

TEST_F(ReplaceTest, ReplacingWritesTheNewBytesAndLeavesNothingBeside) {
  Write(C("bbs/Veltrane.add"), "OLD\r\n");
  ASSERT_EQ(ui::ReplaceFileBytes("C:\\BBS\\VELTRANE.ADD", "NEW\r\n\x1A"), platform::DosOk);
  EXPECT_EQ(Read(C("bbs/Veltrane.add")), "NEW\r\n\x1A");
  EXPECT_EQ(std::distance(stdfs::directory_iterator(C("bbs")), {}), 1);
  std::string bytes;
  ASSERT_EQ(ui::ReadFileBytes("C:\\BBS\\VELTRANE.ADD", 100, bytes), platform::DosOk);
  EXPECT_EQ(bytes, "NEW\r\n\x1A");
  EXPECT_EQ(ui::ReadFileBytes("C:\\BBS\\VELTRANE.ADD", 5, bytes), ui::DosTextTooLarge);
  EXPECT_EQ(ui::ReadFileBytes("C:\\BBS\\NONE.ADD", 100, bytes), platform::DosFileNotFound);
}

TEST_F(ReplaceTest, AFailedReplaceKeepsTheOldFile) {
  Write(C("bbs/VELTRANE.DEL"), "OLD\r\n");
  // The copy cannot be made: its name is taken by a folder.
  stdfs::create_directories(C("bbs/VELTRANE.DEL.$ED"));
  EXPECT_NE(ui::ReplaceFileBytes("C:\\BBS\\VELTRANE.DEL", "NEW\r\n"), platform::DosOk);
  EXPECT_EQ(Read(C("bbs/VELTRANE.DEL")), "OLD\r\n");
  // A read-only file stays read-only: it is not replaced behind its back.
  stdfs::remove(C("bbs/VELTRANE.DEL.$ED"));
  stdfs::permissions(C("bbs/VELTRANE.DEL"), stdfs::perms::owner_read | stdfs::perms::group_read);
  EXPECT_EQ(ui::ReplaceFileBytes("C:\\BBS\\VELTRANE.DEL", "NEW\r\n"), platform::DosAccessDenied);
  EXPECT_EQ(Read(C("bbs/VELTRANE.DEL")), "OLD\r\n");
  // A folder that does not exist.
  EXPECT_NE(ui::ReplaceFileBytes("C:\\NONE\\VELTRANE.DEL", "NEW\r\n"), platform::DosOk);
}

}  // namespace

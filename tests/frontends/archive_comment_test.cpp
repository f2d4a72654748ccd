// Archive comments: ZC.EXE for ZIP files and ARJ's comment commands, with
// a DOS text that holds a line of only "." (which zip -z would cut at).

#include <gtest/gtest.h>

#include "archive_fixture.h"

using namespace archive_test;

namespace {

const std::string kComment = "Uploaded to The Board\r\n.\r\n@ not a zipnote line\r\nCall 555-0100\r\n";

class ArchiveComment : public testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir_ / "src/README", "r");
    WriteFile(dir_ / "VELTRANE.CMT", kComment);
  }
  TempFolder dir_;
};

TEST_F(ArchiveComment, ZcSetsTheZipCommentByteForByte) {
  ASSERT_EQ(RunIn(dir_ / "src", {"zip", "-q", dir_ / "UP.ZIP", "README"}).code, 0);
  RunResult r = RunIn(dir_.Path(), {Exe("ZC.EXE"), dir_ / "UP.ZIP", dir_ / "VELTRANE.CMT"});
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(ListWithLsar(dir_ / "UP.ZIP").comment, kComment);
  // The end record closes the file: its comment is the last bytes.
  std::string bytes = ReadFile(dir_ / "UP.ZIP");
  ASSERT_GE(bytes.size(), kComment.size());
  EXPECT_EQ(bytes.substr(bytes.size() - kComment.size()), kComment);
  EXPECT_EQ(ListWithLsar(dir_ / "UP.ZIP").names, std::vector<std::string>{"README"});

  // Setting it again replaces it.
  WriteFile(dir_ / "SHORT.CMT", "Short\r\n");
  ASSERT_EQ(RunIn(dir_.Path(), {Exe("ZC.EXE"), dir_ / "UP.ZIP", dir_ / "SHORT.CMT"}).code, 0);
  EXPECT_EQ(ListWithLsar(dir_ / "UP.ZIP").comment, "Short\r\n");

  EXPECT_NE(RunIn(dir_.Path(), {Exe("ZC.EXE"), dir_ / "NONE.ZIP", dir_ / "SHORT.CMT"}).code, 0);
  EXPECT_NE(RunIn(dir_.Path(), {Exe("ZC.EXE"), dir_ / "UP.ZIP", dir_ / "NONE.CMT"}).code, 0);
}

TEST_F(ArchiveComment, ArjTakesTheCommentWhilePackingAndLater) {
  RunResult packed = RunIn(dir_ / "src", {Exe("ARJ.EXE"), "a", "-r", "-jm", "-z" + (dir_ / "VELTRANE.CMT"),
                                          dir_ / "UP.ARJ", "*.*"});
  ASSERT_EQ(packed.code, 0) << packed.out;
  Listing listing = ListWithLsar(dir_ / "UP.ARJ");
  EXPECT_EQ(listing.names, std::vector<std::string>{"README"});
  EXPECT_EQ(listing.comment, kComment);

  WriteFile(dir_ / "SHORT.CMT", "Short\r\n");
  RunResult later = RunIn(dir_.Path(), {Exe("ARJ.EXE"), "c", "-z", dir_ / "UP.ARJ", "-z" + (dir_ / "SHORT.CMT")});
  ASSERT_EQ(later.code, 0) << later.out;
  EXPECT_EQ(ListWithLsar(dir_ / "UP.ARJ").comment, "Short\r\n");
}

}  // namespace

// FILEAREA.DAT: whether a file lies in one of its area's directories.
#include "wildcat/file_area.h"
#include "wildcat_fixture.h"

namespace {

using wildcat_test::WildcatTest;

class FileAreaTest : public WildcatTest {
 protected:
  void SetUp() override {
    WildcatTest::SetUp();
    config::Config.MakeWildPath = "T:\\WC\\MakeWild.Dat";
  }
};

TEST_F(FileAreaTest, DirectoryMustOccurInAnAreaPath) {
  ASSERT_EQ(wildcat::demo::WriteFileArea("T:\\WC\\FILEAREA.DAT",
                                         {
                                             {"C:"},
                                             {"C:\\UPLOADS"},
                                             {"", "D:\\OTHER", "", "C:\\UPLOADS\\NEW"},
                                             {"c:\\files\\"},
                                             {"T:\\WC"},
                                             {},
                                         }),
            platform::DosOk);
  struct Case {
    std::string path;
    uint16_t area;
    bool in;
  } cases[] = {
      {"C:\\FOO.ZIP", 1, true},
      {"C:\\UPLOADS\\FOO.ZIP", 1, false},
      {"C:\\UPLOADS\\FOO.ZIP", 2, true},
      {"c:\\uploads\\foo.zip", 2, true},
      {"C:\\UPLOADS\\NEW\\FOO.ZIP", 2, false},
      {"C:\\UPLOADS\\FOO.ZIP", 3, true},  // the directory only has to occur in the area path
      {"C:\\UPLOADS\\NEW\\FOO.ZIP", 3, true},
      {"D:\\OTHER\\FOO.ZIP", 3, true},
      {"C:\\FILES\\FOO.ZIP", 4, true},
      {"C:\\FILE\\FOO.ZIP", 4, false},
      {"FOO.ZIP", 5, true},  // no directory: the current one (T:\WC)
      {"FOO.ZIP", 2, false},
      {"\\FOO.ZIP", 6, false},  // unused slots name no directory
      {"C:\\FOO.ZIP", 7, false},  // past the end of the file
      {"C:\\FOO.ZIP", 0, false},
      {"C:\\UPLOADS\\FOO.ZIP", 65535, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wildcat::FileInArea(c.path, c.area), c.in) << c.path << " area " << c.area;
  }
}

TEST_F(FileAreaTest, MissingOrCutFileIsNotInAnyArea) {
  EXPECT_FALSE(wildcat::FileInArea("C:\\FOO.ZIP", 1));
  WriteHost("WC/FILEAREA.DAT", std::string(302, '\0'));  // one byte short of a record
  EXPECT_FALSE(wildcat::FileInArea("C:\\FOO.ZIP", 1));
}

TEST(FileAreaRecord, PathsAtTheirOffsets) {
  std::vector<uint8_t> record(wildcat::FileAreaRecordSize, 0xEE);
  wildcat::AreaPaths paths;
  paths[0] = "A:";
  paths[3] = std::string(80, 'X');  // cut to 67
  wildcat::EncodeAreaPaths(paths, record);
  EXPECT_EQ(record[30], 0xEE);  // the board's own bytes stay
  EXPECT_EQ(record[31], 2);
  EXPECT_EQ(record[32], 'A');
  EXPECT_EQ(record[99], 0);
  EXPECT_EQ(record[235], 67);
  EXPECT_EQ(record[302], 'X');
  EXPECT_EQ(wildcat::DecodeAreaPaths(record)[3].Text(), std::string(67, 'X'));
}

}  // namespace

// MakeWild.Dat: where it is found, what is read from it, and what a damaged
// file leaves behind.
#include <array>

#include "platform/bytes.h"
#include "state/node_state.h"
#include "state/run_state.h"
#include "wildcat/makewild_reader.h"
#include "wildcat/search_path.h"
#include "wildcat_fixture.h"

namespace {

using wildcat_test::WildcatTest;

// A record laid out byte by byte, independent of the encoder.
std::string HandMadeRecord(size_t size = wildcat::MakeWildRecordSize) {
  std::string bytes(size, '\0');
  auto put = [&bytes](size_t at, std::string_view text) { bytes.replace(at, text.size(), text); };
  put(64, std::string(1, '\x08') + "Owl Nest");
  put(95, std::string(1, '\x08') + "D:\\DATA\\");
  bytes[380] = 2;
  bytes[381] = 2;
  bytes[794] = 7;
  put(807, std::string("\x00\x00\x41\x00", 4));  // 0x410000: automatic nodes and keywords
  return bytes.substr(0, size);
}

class MakeWildTest : public WildcatTest {};

TEST_F(MakeWildTest, FieldsAreReadAtTheirOffsets) {
  std::string bytes = HandMadeRecord();
  wildcat::MakeWildRecord r =
      wildcat::DecodeMakeWild(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  EXPECT_EQ(r.BbsName.Text(), "Owl Nest");
  EXPECT_EQ(r.DatabaseDir.Text(), "D:\\DATA\\");
  EXPECT_EQ(r.NetworkType, 2);
  EXPECT_EQ(r.SaveModeCode, wildcat::SaveModeOn);
  EXPECT_EQ(r.DefaultNode, 7);
  EXPECT_TRUE(r.HasOption(wildcat::AutoNodeOption));
  EXPECT_TRUE(r.HasOption(wildcat::KeywordOption));

  // Written back over the same bytes, nothing changes; over zeros, only the
  // fields' bytes are set.
  std::vector<uint8_t> again(bytes.begin(), bytes.end());
  wildcat::EncodeMakeWild(r, again);
  EXPECT_EQ(std::string(again.begin(), again.end()), bytes);
}

TEST_F(MakeWildTest, CurrentDirectoryWinsOverPathAndBecomesTheFullName) {
  WriteHost("WC/MAKEWILD.DAT", HandMadeRecord());
  WriteHost("OTHER/MAKEWILD.DAT", std::string(wildcat::MakeWildRecordSize, '\0'));
  path_.Set((host_ / "OTHER").string());

  wildcat::ReadMakeWild();
  EXPECT_EQ(config::Config.MakeWildPath.Text(), "T:\\WC\\MakeWild.Dat");
  EXPECT_TRUE(state::HasState(state::WildcatConfigLoaded));
  EXPECT_EQ(wildcat::MakeWild.DefaultNode, 7);
  EXPECT_EQ(state::BbsName, "Owl Nest");
}

TEST_F(MakeWildTest, FoundAlongPathInEitherForm) {
  WriteHost("BBS/MAKEWILD.DAT", HandMadeRecord());
  std::filesystem::create_directories(host_ / "WC" / "MAKEWILD.DAT");  // a folder is no file
  struct Case {
    std::string path;
    std::string found;
  } cases[] = {
      {"/no/such/dir:" + (host_ / "BBS").string() + ":/usr/bin", "T:\\BBS\\MakeWild.Dat"},
      {"T:\\NOPE;;T:\\BBS\\;T:\\WC", "T:\\BBS\\MakeWild.Dat"},
      {"T:\\NOPE", ""},
  };
  for (const Case& c : cases) {
    Reset();
    path_.Set(c.path);
    wildcat::ReadMakeWild();
    EXPECT_EQ(config::Config.MakeWildPath.Text(), c.found) << c.path;
    EXPECT_EQ(state::HasState(state::WildcatConfigLoaded), !c.found.empty()) << c.path;
    wildcat::CloseMakeWild();
  }
}

TEST_F(MakeWildTest, HostPathEntriesOutsideEveryDriveAreLeftOut) {
  EXPECT_EQ(wildcat::SearchPathDirectories("/usr/bin:" + (host_ / "WC").string() + ";C:\\DOS"),
            (std::vector<std::string>{"T:\\WC", "C:\\DOS"}));
}

TEST_F(MakeWildTest, NotFoundLeavesThePathEmptyAndTheDatabaseOff) {
  path_.Set("");
  config::Config.MakeWildPath = "C:\\OLD\\MAKEWILD.DAT";  // the stored value is replaced
  wildcat::ReadMakeWild();
  EXPECT_EQ(config::Config.MakeWildPath.Text(), "");
  EXPECT_FALSE(state::HasState(state::WildcatConfigLoaded));
}

TEST_F(MakeWildTest, ShortFileIsNotTaken) {
  WriteHost("WC/MAKEWILD.DAT", HandMadeRecord(5000));
  path_.Set("");
  wildcat::ReadMakeWild();
  EXPECT_FALSE(state::HasState(state::WildcatConfigLoaded));
  EXPECT_EQ(wildcat::MakeWildFault, "* ERROR: MakeWild.Dat shorter than 5379 bytes");
  EXPECT_EQ(wildcat::MakeWild.NetworkType, 0);
  EXPECT_EQ(state::BbsName, "");
  // The board's folder is still known for the work directory and the
  // activity file.
  EXPECT_EQ(config::Config.MakeWildPath.Text(), "T:\\WC\\MakeWild.Dat");
}

TEST_F(MakeWildTest, ReadOnlyOncePerRun) {
  WriteHost("WC/MAKEWILD.DAT", HandMadeRecord());
  wildcat::ReadMakeWild();
  wildcat::MakeWild.DefaultNode = 4;  // as a database start leaves it
  wildcat::ReadMakeWild();
  EXPECT_EQ(wildcat::MakeWild.DefaultNode, 4);
}

}  // namespace

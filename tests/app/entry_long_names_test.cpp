// The real program on uploads deep in the board's folders: the board learns
// the whole name of a failed upload, and deferred uploads come back whole.
#include <string>

#include "entry_fixture.h"

namespace entry_test {
namespace {

class LongNamesTest : public EntryTest {};

// SCANFILE.BAD is how the board learns that an upload failed; a cut name
// ("VI did not pass scan!") matches no upload, so the upload would pass.
TEST_F(LongNamesTest, AFailedUploadOnALongPathIsNamedWholeInScanFileBad) {
  StoreConfig();
  MakeBoard();
  const std::string incoming = "C:\\WC\\FILES\\UPLOADS\\AREA0001\\INCOMING";
  for (const std::string& dir : {incoming, incoming + "\\FROM_THE_CALLERS_OF_NODE_TWO\\TODAY"}) {
    const std::string upload = dir + "\\VIRUS.ZIP";  // 48 and 83 characters
    MakeZip(Host(upload), {{"VIRUS.COM", TestSignatureText()}});
    fs::remove(Host("C:\\WC\\WCWORK\\NODE2") / "SCANFILE.BAD");
    const ChildRun run = Run({"-N2", upload});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadText(Host("C:\\WC\\WCWORK\\NODE2") / "SCANFILE.BAD"), "VIRUS.ZIP did not pass scan!\r\n") << upload;
  }
}

// The upload run defers work to the event run by the upload's whole path;
// the event run reads the line whole, not its first 67 characters.
TEST_F(LongNamesTest, AnEventListLineLongerThan67IsProcessedWhole) {
  StoreConfig();
  MakeBoard();
  const std::string upload = "C:\\WC\\FILES\\UPLOADS\\AREA0001\\DEFERRED_BY_THE_UPLOAD_RUN_OF_NODE_2\\LATE.ZIP";
  MakeZip(Host(upload), {{"LATE.TXT", "late\r\n"}});
  WriteText(root_ / "bin" / "VELTRANE.LST", upload + "\r\n");
  const ChildRun run = Run({"-F"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(Contains(Log(), "LATE.ZIP OK!")) << Log();
  EXPECT_FALSE(fs::exists(root_ / "bin" / "VELTRANE.LST"));
}

}  // namespace
}  // namespace entry_test

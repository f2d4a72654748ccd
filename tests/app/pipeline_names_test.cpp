// What the pipeline hands on to the board, the log and the screens: whole
// names, never cut into other ones, and texts from an upload without the
// control characters that would act on a terminal.
#include "app/process_file.h"
#include "pipeline_fixture.h"
#include "platform/screen.h"
#include "state/pipeline_state.h"
#include "state/run_state.h"
#include "demo_board/board_fixture.h"
#include "wildcat/file_update.h"

namespace pipeline_test {
namespace {

class PipelineNamesTest : public PipelineTest {
 protected:
  // The board's record of a name: its description and whether it is marked
  // failed; nullopt when the board has none.
  static std::optional<std::string> BoardDescription(const std::string& name) {
    const wildcat::FileUpdateResult found = wildcat::UpdateWildcatFile(name, name, false, 0, 0, "", false, Upload(name));
    if (found.description.empty()) return std::nullopt;
    return found.description;
  }
};

// A FILE_ID.DIZ may carry ESC sequences and bells meant for the callers'
// terminals. The board's description keeps the text with each control
// character made a blank (the code page's high letters stay); the log gets
// no control character at all.
TEST_F(PipelineNamesTest, ControlCharactersOfADescriptionReachNeitherTheBoardNorTheLog) {
  MakeBoard();
  config::Config.ReadDescWhen = config::ActivityWhen::UploadBatch;
  Source("README.TXT", "Read me first.\r\n");
  Source("FILE_ID.DIZ", std::string("\x1b[2J\x1b[5mFREE\x07 game") + '\0' + " for \x84\x94 callers\rsecond\r\nline two\r\n");
  Arj(Host(Upload("DEMO.ARJ")), {"README.TXT", "FILE_ID.DIZ"});

  app::ProcessFile(Upload("DEMO.ARJ"));

  const std::string description = " [2J [5mFREE  game  for \x84\x94 callers";
  EXPECT_EQ(BoardDescription("DEMO.ZIP"), description);
  const std::string log = LogText();
  EXPECT_TRUE(Contains(log, "  WC! DESC: " + description + "\r\n")) << log;
  for (char control : {'\x1b', '\x07', '\0'}) EXPECT_EQ(log.find(control), std::string::npos) << int(control);
}

// An extension longer than the screen's four characters is still the file's:
// FOO.JPEG is not FOO.JPE, another caller's upload on the board.
TEST_F(PipelineNamesTest, ALongExtensionIsNotCutIntoAnotherUploadsName) {
  MakeBoard({wildcat::demo::MakeFileRecord("FOO.JPE", 1, 1000, 1992, 12, 1, 0, "Another caller's picture")});
  Write(Host(Upload("FOO.JPEG")), std::string(3000, 'J'));

  app::ProcessFile(Upload("FOO.JPEG"));

  const std::string log = LogText();
  EXPECT_FALSE(Contains(log, "already exists")) << log;
  EXPECT_TRUE(Contains(log, "FOO.JPEG OK! ")) << log;
  EXPECT_EQ(state::RunResult, state::NothingFailed);
  EXPECT_TRUE(fs::exists(Host(Upload("FOO.JPEG"))));
  EXPECT_EQ(BoardDescription("FOO.JPE"), "Another caller's picture");
}

// An upload deep in the board's folders (over 67 and 80 characters) is
// processed under its whole path, and the screen names it, not a piece of it.
TEST_F(PipelineNamesTest, AnUploadOnALongPathIsProcessedAndShownWhole) {
  MakeUploads();
  const std::string deep = std::string(Uploads) + "\\AREA0001\\INCOMING\\FROM_THE_CALLERS_OF_NODE_TWO\\TODAY";
  const std::string path = deep + "\\LONGPATH.TXT";
  ASSERT_GT(path.size(), 80u);
  Write(Host(path), "a text upload\r\n");
  config::Config.SelectiveScan = true;

  app::ProcessFile(path);

  EXPECT_EQ(state::TopFileName, path);
  EXPECT_EQ(platform::Console().RowText(2).substr(40, 12), "LONGPATH.TXT");
  EXPECT_TRUE(Contains(LogText(), "LONGPATH.TXT OK! ")) << LogText();
  EXPECT_EQ(Read(Host("T:\\VELTRANE.DID")), path + "\r\n");
}

}  // namespace
}  // namespace pipeline_test

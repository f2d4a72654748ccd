// What the status window shows once an upload is done, read from the
// console's cells after real runs: the sysop at the console sees each
// verdict and the database's answer.
#include "app/process_file.h"
#include "pipeline_fixture.h"
#include "platform/screen.h"

namespace pipeline_test {
namespace {

class PipelineStatusTest : public PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    status::DrawStatusScreen();
  }
  // The message line: row 8, columns 40-79.
  static std::string MessageLine() {
    std::string text(platform::Console().RowText(8).substr(39, 40));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
};

// With the board the record is updated (marked failed) after the verdict:
// the verdict still is the last word.
TEST_F(PipelineStatusTest, AnInfectedUploadEndsOnItsVerdict) {
  for (bool board : {false, true}) {
    SCOPED_TRACE(board ? "with the board" : "without a board");
    if (board)
      MakeBoard();
    else
      MakeUploads();
    fs::remove(Host(Upload("NEWGAME.ZIP")));
    Source("EICAR.COM", TestVirusText());
    Zip(Host(Upload("NEWGAME.ZIP")), {"EICAR.COM"});
    app::ProcessFile(Upload("NEWGAME.ZIP"));
    EXPECT_EQ(MessageLine(), "NEWGAME.ZIP did not pass scan!");
  }
  EXPECT_TRUE(Contains(LogText(), "  WC! DESC: ")) << "the record was updated";
}

TEST_F(PipelineStatusTest, APassedUploadEndsOnTheDatabaseAnswer) {
  MakeBoard();
  Source("GAME.EXE", std::string(3000, 'G'));
  Source("FILE_ID.DIZ", "The best new game of the year\r\n");
  Zip(Host(Upload("NEWGAME.ZIP")), {"GAME.EXE", "FILE_ID.DIZ"});
  app::ProcessFile(Upload("NEWGAME.ZIP"));
  EXPECT_EQ(MessageLine(), "Wildcat Updated Successfully!");
  EXPECT_EQ(platform::Console().At(8, 3).ch, ' ') << "no step is marked at the end";
}

TEST_F(PipelineStatusTest, APassedUploadOutsideTheDatabaseEndsOnItsVerdict) {
  MakeUploads();
  Source("README.TXT", "read me\r\n");
  Zip(Host(Upload("PLAIN.ZIP")), {"README.TXT"});
  app::ProcessFile(Upload("PLAIN.ZIP"));
  EXPECT_EQ(MessageLine(), "PLAIN.ZIP OK!");
}

}  // namespace
}  // namespace pipeline_test

#pragma once
// The pipeline tests on the common board fixture (board_test.h): the board
// lies in T:\WC when a test makes it, its uploads in T:\WC\FILES\UPLOADS,
// failed files may go to T:\BAD, and the clock stands at 1 March 1993, 10:00.
#include <filesystem>
#include <string>
#include <vector>

#include "board_test.h"
#include "config/config_record.h"
#include "platform/clock.h"
#include "platform/dos_fs.h"
#include "state/run_state.h"
#include "status/log_file.h"
#include "demo_board/board_fixture.h"
#include "wildcat/makewild_reader.h"

namespace pipeline_test {

namespace fs = std::filesystem;
using app_test::LocalUnix;
using app_test::Shell;
using app_test::StoredZip;
using app_test::TestVirusText;

inline constexpr const char* Uploads = "T:\\WC\\FILES\\UPLOADS";

class PipelineTest : public app_test::BoardTest {
 protected:
  void SetUp() override {
    SetUpBoard(false);
    config::ConfigRecord& c = config::Config;
    c.NotListFileName = "T:\\VELTRANE.NOT";
    c.BadListFileName = "T:\\VELTRANE.BAD";
    c.RelocatePath = "T:\\BAD";
    c.RejectBasis = config::Reject::None;  // no age or date test
    c.FailedDisposition = config::Disposition::None;
    c.ExcludeRecompress = false;
    c.CompressNonCompressed = false;
    c.WriteActivityLog = false;
    c.MakeWildPath = "";
    state::SetFileListName("T:\\VELTRANE.LST");
    status::OpenLog();
    platform::SetTestNow(LocalUnix(1993, 3, 1, 10, 0, 0));
  }

  // The demonstration board in T:\WC with extra records, read as at start.
  void MakeBoard(const std::vector<wildcat::WildcatFileRecord>& extra = {}) {
    wildcat::demo::BoardSpec boardLayout = wildcat::demo::DemoBoard("T:\\WC");
    for (const auto& r : extra) boardLayout.files.push_back(r);
    ASSERT_EQ(wildcat::demo::MakeBoard("T:\\WC", boardLayout), 0);
    ASSERT_EQ(platform::ChangeDirectory("T:\\WC"), platform::DosOk);
    wildcat::ReadMakeWild();
    ASSERT_TRUE(state::HasState(state::WildcatConfigLoaded));
  }
  // Just the uploads folder, no board.
  void MakeUploads() { fs::create_directories(Host(Uploads)); }

  static std::string Upload(const std::string& name) { return std::string(Uploads) + "\\" + name; }
  static bool Contains(const std::string& text, const std::string& part) { return app_test::Contains(text, part); }
};

}  // namespace pipeline_test

/*
 * Runs the configured TeleDisk checker over one image and turns its exit status into a pass or
 * fail on the status screen and in the log. At nesting level 0 with SelectiveScan on, it appends
 * the path to the DidListFileName file, whether the test passed or not.
 */
#include "app/teledisk.h"

#include "config/config_record.h"
#include "exec/run_program.h"
#include "state/pipeline_state.h"
#include "status/append_line.h"
#include "status/log_file.h"
#include "status/status_screen.h"

namespace app {

void TestTeleDisk(std::string_view path, std::string& resultPath, bool& failed) {
  const config::ConfigRecord& c = config::Config;
  failed = false;
  resultPath = std::string(path);
  status::ShowStatus(status::Step::Scan, "Testing TeleDisk file!");
  exec::RunProgram(c.Td0Test.Program.Text(), c.Td0Test.Switches.Text() + " " + std::string(path));
  const uint16_t code = exec::LastExitStatus();
  // A checker that cannot be found fails the test even when the exit status reads 0.
  if (code != 0 || exec::ProgramNotFound != 0) {
    status::ShowStatus(status::Step::Scan, "Failed TeleDisk Test!  Dos Error: " + std::to_string(code));
    status::WriteLog(status::LastStatusText);
    failed = true;
  } else {
    status::ShowStatus(status::Step::Compress, "Passed TeleDisk Test!");
  }
  status::DrawStatusScreen();
  if (state::NestingLevel == 0 && c.SelectiveScan) status::AppendLine(c.DidListFileName.Text(), resultPath);
}

}  // namespace app

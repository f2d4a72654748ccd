/*
 * Runs once from the platform's exit chain, whatever ended the run. It reads the fatal error
 * recorded in the exit state and closes the caller link. It logs that error when the log is open,
 * reports an upload's verdict and waits, writes the totals and closes the makewild file. After a
 * fatal error it shows the fault window and sets exit code 0. It then restores the full screen and
 * closes the log last, after the fatal-error line has been written to it.
 */
#include "app/exit_handler.h"

#include <chrono>
#include <string>
#include <thread>

#include "config/config_record.h"
#include "platform/clock.h"
#include "platform/dos_path_text.h"
#include "platform/exit_path.h"
#include "platform/screen.h"
#include "state/run_state.h"
#include "status/append_line.h"
#include "status/caller_link.h"
#include "status/log_blocks.h"
#include "status/log_file.h"
#include "status/status_screen.h"
#include "status/version.h"
#include "wildcat/makewild_reader.h"
#include "wildcat/node_number.h"

namespace app {

namespace {

constexpr int LongestDelaySeconds = 99;
constexpr int CursorRowAtEnd = 23;

void LogFatalError(const platform::FatalError& error) {
  status::WriteLog("#### Error Code    = " + std::to_string(error.errorCode) + " Address = " + error.location);
}

// Waits out the pass or fail delay so the caller can read the verdict.
void WaitSeconds(int seconds) {
  if (seconds <= 0) return;
  // A configured 250 waits 99 seconds; zero or a negative setting has already returned above.
  if (seconds > LongestDelaySeconds) seconds = LongestDelaySeconds;
  // Polls the platform timer in 50 ms sleeps until it reports expiry.
  platform::EventTimer delay;
  delay.StartSeconds(seconds);
  while (!delay.Expired()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

void ReportUploadVerdict() {
  // An upload the run was cut off in the middle of was never checked: the
  // board must not take it for one that passed.
  if (state::FileInProgress && state::RunResult == state::NothingFailed) state::SetRunResult(state::FileFailed);
  // The pass delay is the default. Any result other than NothingFailed, including a cut-off upload
  // marked above, switches to the failed delay and adds the file's bare name to SCANFILE.BAD in
  // the node's work directory.
  int delay = config::Config.PassedDelaySeconds;
  if (state::RunResult != state::NothingFailed) {
    status::AppendLine(wildcat::NodeWorkDir() + "SCANFILE.BAD",
                       platform::names::FileNamePart(state::CurrentFileName) + " did not pass scan!");
    delay = config::Config.FailedDelaySeconds;
  }
  WaitSeconds(delay);
}

void ShowFaultWindow(const platform::FatalError& error) {
  status::DrawFrame(FaultWindowRows);
  platform::Screen& con = platform::Console();
  con.SetWindow(2, 2, FaultWindowRows + 1, 75);
  const std::string lines[] = {
      "  A small problem has developed.   ",
      "  Please jot down the following    ",
      "  numbers and call the programmer  ",
      "  through the board's sysop or the ",
      "  project's issue tracker.         ",
      "",
      "  Program = " + std::string(status::ProductName),
      "  Version = " + std::string(status::VersionText),
      "  Address = " + std::string(error.location),
      "  Code    = " + std::to_string(error.errorCode),
      "",
      "  Thank you for your support!      ",
  };
  for (const std::string& line : lines) con.WriteLn(line);
  con.Present();
}

}  // namespace

void ExitHandler() {
  platform::ExitState& exit = platform::ExitInfo();
  // A local copy, so the checks below read the error even after ClearFatalError runs.
  const platform::FatalError error = exit.error;

  status::CloseCallerLink();
  // The error line reaches the log only when LogOpen is set; otherwise only the fault window shows
  // it.
  if (error.fatal && state::HasState(state::LogOpen)) LogFatalError(error);
  if (state::RunMode == state::RunModeValue::Upload) ReportUploadVerdict();
  status::WriteTotals();
  // The makewild file is closed only when the WildcatConfigLoaded state is set.
  if (state::HasState(state::WildcatConfigLoaded)) wildcat::CloseMakeWild();
  if (error.fatal) {
    ShowFaultWindow(error);
    platform::ClearFatalError();
    // After the fault window the process ends with exit code 0, not a code taken from the error.
    exit.exitCode = 0;
  }
  platform::Screen& con = platform::Console();
  // Widens the window back to the whole screen, which the fault window narrowed, before placing
  // the cursor.
  con.SetWindow(1, 1, platform::ScreenRows, platform::ScreenCols);
  con.GotoXY(CursorRowAtEnd, 1);
  con.Present();
  // Closed only when open and a log file name is configured.
  if (state::HasState(state::LogOpen) && !config::Config.LogFileName.Empty()) status::CloseLog();
}

// Adds ExitHandler to the platform's exit routines.
void InstallExitHandler() { platform::AddExitRoutine(ExitHandler); }

}  // namespace app

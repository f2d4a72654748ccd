#include "app/startup.h"

#include "app/bad_drive_map.h"
#include "app/command_line.h"
#include "app/ending_cleanup.h"
#include "app/exit_handler.h"
#include "app/interactive_start.h"
#include "app/run_drivers.h"
#include "app/run_state.h"
#include "app/work_directory.h"
#include "config/utility_startup.h"
#include "exec/run_program.h"
#include "platform/exit_path.h"
#include "platform/dos_fs.h"
#include "status/log_blocks.h"
#include "status/log_file.h"
#include "status/status_screen.h"
#include "wildcat/door_sys.h"
#include "wildcat/makewild_reader.h"

namespace app {

namespace {

constexpr int TerminationGraceSeconds = 5;

void Dispatch() {
  if (RunMode != Event) {
    std::string dir, pattern;
    SplitFileSpec(FileSpec, dir, pattern);
    ProcessDirectory(dir, pattern);
  } else if (platform::FileExists(FileListName)) {
    ProcessFileList();
  }
}

}  // namespace

int RunVeltrane(const std::vector<std::string>& parameters) {
  // Every path goes through the drive map: with a fault in it the program
  // could store its configuration, or unpack and move files, in the wrong
  // folders.
  if (const std::string fault = platform::DriveMapFault(); !fault.empty())
    return RefuseBadDriveMap(fault, parameters);
  config::UtilityStartup();
  InstallExitHandler();
  // The exit routines run last added first: a child still running is
  // stopped, then the upload is put back and the work directories removed,
  // and then the exit handler writes the verdict and waits out the delay.
  InstallEndingCleanup();
  exec::InstallRunnerCleanup();
  // A termination signal ends the run at the next file, while a child runs
  // or instead of a database retry, so the exit handler does not run inside
  // a signal handler.
  platform::DeferTerminationSignals(TerminationGraceSeconds);
  wildcat::ReadMakeWild();
  status::DrawStatusScreen();
  ParseCommandLine(parameters);
  // An interactive start without a file name asks the operator on the run
  // screen; after Esc there it processes nothing and ends normally.
  if (FileSpec.empty() && RunMode == Interactive)
    if (const auto code = AskForRun()) return *code;
  status::OpenLog();
  status::WriteLogHeader();
  if (!wildcat::MakeWildFault.empty()) status::WriteLog(wildcat::MakeWildFault);
  RemoveAbandonedWorkDirectories();
  wildcat::ReadDoorSys();
  Dispatch();
  return 0;
}

}  // namespace app

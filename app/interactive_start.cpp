/*
 * Starts an interactive run. Without a terminal it prints a message and gives exit code 3.
 * Otherwise it hooks setup and the file picker into the run screen and turns the screen's answer
 * into run state.
 */
#include "app/interactive_start.h"

#include "app/pick_file.h"
#include "app/setup_hook.h"
#include "config/console_message.h"
#include "platform/terminal_size.h"
#include "state/run_state.h"

namespace app {

void ApplyRunRequest(const screens::RunRequest& request) {
  // An empty file spec, as after Esc, leaves every setting as it was.
  if (request.fileSpec.empty()) return;
  state::SetFileSpec(request.fileSpec);
  if (request.subDirectories) state::SetRunOption(state::SubDirectories);
  else state::ClearRunOption(state::SubDirectories);
  if (request.timeLimitMinutes > 0) {
    state::SetRunOption(state::MinuteTimerOn);
    // Minutes become seconds for the timer: a 5-minute limit starts it at 300.
    state::StartMinuteTimer(request.timeLimitMinutes * 60);
  }
}

std::optional<int> AskForRun() {
  if (!platform::InteractiveTerminal()) {
    config::ConsoleMessage("Veltrane needs a terminal or a file name to process.");
    return NoTerminalExitCode;
  }
  PlugSetupIntoRunScreen();
  InstallFilePicker();
  ApplyRunRequest(screens::RunScreen());
  return std::nullopt;
}

}  // namespace app

#pragma once
// An interactive start without a file name: the run screen asks the
// operator what to process.
#include <optional>

#include "screens/run_screen.h"

namespace app {

// Exit code of an interactive start that has neither a file name nor a
// terminal to show the run screen on.
constexpr int NoTerminalExitCode = 3;

// Shows the run screen and applies what it returns. std::nullopt to go on
// with the run (FileSpec set, or empty after Esc); an exit code to end with
// at once when there is no terminal to ask on.
std::optional<int> AskForRun();

// Applies the run screen's answer: FileSpec, SubDirectories, and the
// minute timer when the answer has a time limit (a limit set by -M stays
// otherwise). An empty answer (Esc) changes nothing.
void ApplyRunRequest(const screens::RunRequest& request);

}  // namespace app

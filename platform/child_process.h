#pragma once
// Child programs on the host: finding an executable and running it as its own
// process, never through a shell. The child's standard output and error go to
// a pseudo-terminal whose output is handed to the caller while the child runs;
// its standard input is empty; it gets the program's environment and current
// directory and none of its open descriptors.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// True when the host path names an existing plain file the process may run.
bool IsExecutableFile(const std::string& hostPath);

// An executable plain file of that name in a host folder, the name matched
// ignoring case (the exact spelling first). False when the folder holds none.
bool FindExecutableIn(const std::string& hostDir, std::string_view name, std::string& hostPath);

// The host folder the running executable lies in (empty when unknown).
std::string OwnExecutableFolder();

// The folders of the PATH environment variable in order; an empty entry is
// the current directory, as the shell takes it.
std::vector<std::string> PathFolders();

// How a child ended.
struct ChildOutcome {
  uint16_t startError = 0;  // DOS error code: the child could not be started
  bool signalled = false;   // ended by a signal (also when stopped by the limit)
  int exitCode = 0;         // normal end: its exit code, 0..255
  int signal = 0;           // signalled: the signal's number
  bool timedOut = false;    // ran past the time limit and was stopped
};

// Receives the child's output as it arrives, in chunks of raw bytes.
using ChildOutputSink = std::function<void(std::string_view)>;

// Runs the program at hostPath with the arguments (argv[0] is hostPath) in a
// session and process group of its own, hands its output to the sink while
// waiting for it, and drains what is left once it ended. A child that runs
// longer than timeLimitSeconds (when above 0) is ended with its whole process
// group, as is a child that runs when a deferred termination signal arrives
// (exit_path.h). Processes the child leaves behind in its group are ended too.
ChildOutcome RunChild(const std::string& hostPath, const std::vector<std::string>& args,
                      int timeLimitSeconds, const ChildOutputSink& sink);

// Ends the child that runs now, with its process group (nothing when none
// runs). Safe inside a signal handler: the exit path calls it when the
// program ends while a child runs.
void StopRunningChild();

// The terminal size the child sees on its output.
constexpr int ChildTerminalRows = 15;
constexpr int ChildTerminalCols = 80;

}  // namespace platform

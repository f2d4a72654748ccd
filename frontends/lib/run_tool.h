#pragma once
// Running a Linux tool from a front-end: an argv started directly (never
// through a shell), standard input from /dev/null, a time limit.

#include <string>
#include <vector>

namespace toolkit {

// RunTool results below zero: the tool did not end by itself.
inline constexpr int kToolNotStarted = -1;  // not found or not executable
inline constexpr int kToolTimedOut = -2;    // killed when the time limit ran out
inline constexpr int kToolKilled = -3;      // ended by a signal

// Seconds a tool may run unless VELTRANE_TOOL_TIME_LIMIT says otherwise.
inline constexpr int kDefaultToolSeconds = 600;

struct ToolOptions {
  std::string workDir;           // empty: the current directory
  int timeLimitSeconds = 0;      // 0: DefaultToolSeconds()
  std::string* output = nullptr; // set: standard output is collected here
  bool errorsToOutput = false;   // with output: standard error is collected there too
  bool quiet = false;            // discard standard output and error
  std::string inputFile;         // set: standard input comes from this file, else /dev/null
};

// The time limit from VELTRANE_TOOL_TIME_LIMIT, else kDefaultToolSeconds.
int DefaultToolSeconds();

// Runs argv[0] (looked up in PATH) with argv, waits for it within the time
// limit and returns its exit code (0..255) or one of the negative codes
// above. The tool stays in the front-end's process group, so that the
// program that ends the group (the board's program runs each front-end as
// the leader of a group of its own) ends the tool and whatever it started.
// On a time-out and after the tool's end, every process the tool left
// running is ended, also those that left the group or lost their parent
// (the front-end becomes their subreaper). A front-end that gets SIGTERM,
// SIGHUP or SIGINT while a tool runs ends the tool and what it started, and
// then ends by that signal. Standard output and error pass through unless
// redirected.
int RunTool(const std::vector<std::string>& argv, const ToolOptions& options = {});

// True when a program of that name is found in PATH.
bool ToolAvailable(const std::string& name);

// A short text for a RunTool result ("exit code 2", "time limit ran out").
std::string ToolResultText(int result);

}  // namespace toolkit

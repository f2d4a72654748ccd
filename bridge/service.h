#pragma once
// The host service: runs Veltrane for the board's nodes that live in a DOS
// emulator (or on DOS machines sharing the board's folders). It watches the
// board's folders for the requests of the starter VELTRANE.COM
// (run_files.h), runs each as one process of Veltrane in the request's
// folder with the request's arguments (every node at once), publishes the
// run's screen and keys beside the request, and answers when the run ended.
#include <string>
#include <vector>

namespace bridge {

// A run that goes on longer is stopped: it ends through its exit path,
// which fails the upload it was working on.
constexpr int DefaultRunTimeLimitSeconds = 1800;
// A day, as the program's own timers.
constexpr int LongestRunTimeLimitSeconds = 86400;

struct ServiceSettings {
  std::string program;               // host path of the veltrane to run
  std::vector<std::string> folders;  // DOS folders to watch
  int runTimeLimitSeconds = DefaultRunTimeLimitSeconds;
};

// Serves until a termination signal: then no new request is taken, the
// runs are asked to end and answered, and the exit code is 0. A folder that
// cannot be watched gives 1 at once.
int Serve(const ServiceSettings& settings);

}  // namespace bridge

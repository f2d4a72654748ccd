#pragma once
// A program run beside this one: started, then left to run while this
// process waits on other things, learning of its end from a descriptor.
// Like every child, it is started directly (never through a shell), in a
// session and process group of its own, with empty standard input and none
// of this process's descriptors beyond standard output and error; it is
// asked to end (SIGTERM) when this process dies.
#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/child_process.h"

namespace platform {

// Variables changed for the child: a value sets it, nothing removes it.
using EnvironmentChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

class BackgroundChild {
 public:
  BackgroundChild() = default;
  ~BackgroundChild();
  BackgroundChild(const BackgroundChild&) = delete;
  BackgroundChild& operator=(const BackgroundChild&) = delete;

  // Starts the program at hostPath (argv[0] is hostPath) in hostFolder with
  // this process's environment and the changes. A DOS error code when it
  // could not be started (also when the folder cannot be entered), else 0.
  uint16_t Start(const std::string& hostPath, const std::vector<std::string>& args, const std::string& hostFolder,
                 const EnvironmentChanges& changes);
  // Readable once the child ended; -1 when the system gives no such
  // descriptor: then ask Ended now and then.
  int Descriptor() const { return endFd_; }
  // True once the child has ended; its outcome is then known and its
  // process group ended too.
  bool Ended();
  const ChildOutcome& Outcome() const { return outcome_; }
  // Asks the child's whole process group to end (SIGTERM); Kill ends it.
  void Terminate();
  void Kill();
  bool Running() const { return pid_ > 0 && !ended_; }

 private:
  pid_t pid_ = -1;
  int endFd_ = -1;
  bool ended_ = false;
  ChildOutcome outcome_;
};

}  // namespace platform

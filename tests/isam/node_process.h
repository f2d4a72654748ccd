#pragma once
// Board nodes as child processes of a test: each runs in a forked copy of
// the test program with an engine of its own, and the nodes meet through
// marker files in the test folder.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "isam/engine.h"

namespace isam_test {

// Forks a node; the body's result is the child's exit code. Fork only while
// the parent holds no lock: a copied handle shares its locks. The child
// closes the copies of the parent's fileblocks and opens its own.
inline pid_t StartNode(uint16_t node, const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  int rc = 90;
  if (!isam::TheEngine().started || isam::StopIsam() == isam::IsamOk) {
    isam::SetIsamNodeNumber(node);
    rc = isam::StartIsam(2, true, 0) == isam::IsamOk ? body() : 91;
  }
  _exit(rc);
}

// The node's exit code; 128 + signal when it was killed.
inline int WaitNode(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

inline void Post(const std::filesystem::path& dir, const std::string& marker) {
  std::ofstream(dir / marker) << "1";
}

// Waits for a marker file; false after the time-out.
inline bool Await(const std::filesystem::path& dir, const std::string& marker, int seconds = 60) {
  for (int i = 0; i < seconds * 100; ++i) {
    if (std::filesystem::exists(dir / marker)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace isam_test

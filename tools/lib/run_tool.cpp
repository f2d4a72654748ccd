#include "tools/lib/run_tool.h"

#include <cerrno>
#include <cstdio>
#include <iterator>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace toolkit {
namespace {

// A descriptor closed when it leaves scope.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { Reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fd_; }
  void Reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

int PidFdOpen(pid_t pid) {
#ifdef SYS_pidfd_open
  long fd = syscall(SYS_pidfd_open, pid, 0);
  return fd < 0 ? -1 : static_cast<int>(fd);
#else
  (void)pid;
  return -1;
#endif
}

// Reads what is waiting on the pipe; false at end of file or error.
bool ReadSome(int fd, std::string& out) {
  char buf[4096];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      out.append(buf, static_cast<size_t>(n));
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return true;
    return false;
  }
}

// The tool that runs now (0: none), for the signal handler.
volatile pid_t runningTool = 0;

constexpr int kTerminationSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The program that runs a front-end makes it the leader of a process group
// of its own and ends that group to end the run; the tools stay in it. A
// front-end that is not a group leader shares its group with whoever ran it.
bool LeadsOwnGroup() { return getpgrp() == getpid(); }

// The process group and state of a process, from /proc; false when gone.
bool GroupOf(pid_t pid, pid_t& group, char& state) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  Fd fd(open(path, O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) return false;
  char buf[512];
  ssize_t n = read(fd.Get(), buf, sizeof buf - 1);
  if (n <= 0) return false;
  buf[n] = '\0';
  // "pid (comm) state ppid pgrp ...": the name may hold blanks and ')'.
  const char* close = std::strrchr(buf, ')');
  if (close == nullptr) return false;
  int ppid = 0, pgrp = 0;
  if (std::sscanf(close + 1, " %c %d %d", &state, &ppid, &pgrp) != 3) return false;
  group = pgrp;
  return true;
}

// Ends every other live process of this front-end's group: the tool and
// whatever it started, also what has lost its parent. Repeated while a pass
// finds one, as a dying tool may still have started another.
void EndRestOfGroup() {
  if (!LeadsOwnGroup()) return;
  const pid_t self = getpid();
  for (int pass = 0; pass < 20; ++pass) {
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return;
    bool found = false;
    while (dirent* entry = readdir(proc)) {
      char* end = nullptr;
      const long pid = std::strtol(entry->d_name, &end, 10);
      if (end == entry->d_name || *end != '\0' || pid == self) continue;
      pid_t group = 0;
      char state = 0;
      if (!GroupOf(static_cast<pid_t>(pid), group, state) || group != self || state == 'Z') continue;
      kill(static_cast<pid_t>(pid), SIGKILL);
      found = true;
    }
    closedir(proc);
    if (!found) return;
    poll(nullptr, 0, 10);
  }
}

// A front-end asked to end takes its tool with it: the whole group when it
// leads one, else the tool; then it ends by the signal as it would have.
void OnTermination(int sig) {
  signal(sig, SIG_DFL);
  const pid_t tool = runningTool;
  if (tool > 0) kill(tool, SIGKILL);
  if (LeadsOwnGroup()) kill(0, SIGKILL);
  raise(sig);
}

// The termination handlers for the time a tool runs, and the ones before.
class TerminationGuard {
 public:
  TerminationGuard() {
    struct sigaction action {};
    action.sa_handler = OnTermination;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kTerminationSignals); ++i)
      sigaction(kTerminationSignals[i], &action, &saved_[i]);
  }
  ~TerminationGuard() {
    runningTool = 0;
    for (size_t i = 0; i < std::size(kTerminationSignals); ++i) sigaction(kTerminationSignals[i], &saved_[i], nullptr);
  }
  TerminationGuard(const TerminationGuard&) = delete;
  TerminationGuard& operator=(const TerminationGuard&) = delete;

 private:
  struct sigaction saved_[std::size(kTerminationSignals)] {};
};

// Termination signals wait while held, so that a tool is never started
// unseen by the handler.
class SignalHold {
 public:
  SignalHold() {
    sigset_t held;
    sigemptyset(&held);
    for (int sig : kTerminationSignals) sigaddset(&held, sig);
    sigprocmask(SIG_BLOCK, &held, &saved_);
  }
  ~SignalHold() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;

 private:
  sigset_t saved_{};
};

struct SpawnSetup {
  posix_spawn_file_actions_t actions{};
  posix_spawnattr_t attr{};
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

int DefaultToolSeconds() {
  if (const char* text = std::getenv("VELTRANE_TOOL_TIME_LIMIT")) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (end != text && *end == '\0' && value > 0 && value < 86400 * 7) return static_cast<int>(value);
  }
  return kDefaultToolSeconds;
}

int RunTool(const std::vector<std::string>& argv, const ToolOptions& options) {
  if (argv.empty()) return kToolNotStarted;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  Fd readEnd, writeEnd;
  if (options.output != nullptr) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return kToolNotStarted;
    readEnd.Reset(fds[0]);
    writeEnd.Reset(fds[1]);
    fcntl(readEnd.Get(), F_SETFL, fcntl(readEnd.Get(), F_GETFL) | O_NONBLOCK);
  }

  SpawnSetup setup;
  const char* input = options.inputFile.empty() ? "/dev/null" : options.inputFile.c_str();
  posix_spawn_file_actions_addopen(&setup.actions, 0, input, O_RDONLY, 0);
  if (options.output != nullptr) {
    posix_spawn_file_actions_adddup2(&setup.actions, writeEnd.Get(), 1);
  } else if (options.quiet) {
    posix_spawn_file_actions_addopen(&setup.actions, 1, "/dev/null", O_WRONLY, 0);
  }
  if (options.quiet) posix_spawn_file_actions_addopen(&setup.actions, 2, "/dev/null", O_WRONLY, 0);
  if (!options.workDir.empty()) {
    posix_spawn_file_actions_addchdir_np(&setup.actions, options.workDir.c_str());
  }
  // The tool stays in the front-end's process group, so that ending the
  // group ends the tool and what it starts; default signal handling and no
  // blocked signals whatever this process inherited.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&defaults, sig);
  posix_spawnattr_setsigmask(&setup.attr, &none);
  posix_spawnattr_setsigdefault(&setup.attr, &defaults);
  posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  TerminationGuard guard;
  pid_t pid = -1;
  {
    SignalHold hold;
    if (posix_spawnp(&pid, args[0], &setup.actions, &setup.attr, args.data(), environ) != 0) {
      return kToolNotStarted;
    }
    runningTool = pid;
  }
  writeEnd.Reset();

  using Clock = std::chrono::steady_clock;
  const int seconds = options.timeLimitSeconds > 0 ? options.timeLimitSeconds : DefaultToolSeconds();
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
  Fd pidFd(PidFdOpen(pid));
  int status = 0;
  bool timedOut = false;
  for (;;) {
    // Seen ended but not yet reaped, the tool's pid still names its group.
    siginfo_t info{};
    int w = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
    if (w == 0 && info.si_pid == pid) break;
    if (w < 0 && errno != EINTR) break;
    auto now = Clock::now();
    if (now >= deadline) {
      kill(pid, SIGKILL);
      EndRestOfGroup();
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      timedOut = true;
      break;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    // Without a pid descriptor the child's end is noticed by a short tick.
    int wait = pidFd.Get() >= 0 ? static_cast<int>(std::min<long long>(left + 1, 60000))
                                : static_cast<int>(std::min<long long>(left + 1, 20));
    pollfd fds[2];
    nfds_t count = 0;
    if (pidFd.Get() >= 0) fds[count++] = {pidFd.Get(), POLLIN, 0};
    int pipeIndex = -1;
    if (readEnd.Get() >= 0) {
      pipeIndex = static_cast<int>(count);
      fds[count++] = {readEnd.Get(), POLLIN, 0};
    }
    if (poll(fds, count, wait) > 0 && pipeIndex >= 0 && fds[pipeIndex].revents != 0) {
      if (!ReadSome(readEnd.Get(), *options.output)) readEnd.Reset();
    }
  }
  // Leftovers of the group (a helper the tool started) do not outlive it.
  EndRestOfGroup();
  bool reaped = timedOut;
  if (!timedOut) {
    pid_t r;
    while ((r = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    reaped = r == pid;
  }
  if (readEnd.Get() >= 0) {
    fcntl(readEnd.Get(), F_SETFL, fcntl(readEnd.Get(), F_GETFL) & ~O_NONBLOCK);
    std::string& out = *options.output;
    char buf[4096];
    for (;;) {
      pollfd p{readEnd.Get(), POLLIN, 0};
      if (poll(&p, 1, 1000) <= 0) break;
      ssize_t n = read(readEnd.Get(), buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
  }
  if (timedOut) return kToolTimedOut;
  if (!reaped) return kToolKilled;  // its status is lost: never count that as success
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return kToolKilled;
}

bool ToolAvailable(const std::string& name) {
  if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    if (dir.empty()) dir = ".";
    std::string candidate = dir + "/" + name;
    struct stat st;
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

std::string ToolResultText(int result) {
  switch (result) {
    case kToolNotStarted: return "could not be started";
    case kToolTimedOut: return "time limit ran out";
    case kToolKilled: return "ended abnormally";
    default: return "exit code " + std::to_string(result);
  }
}

}  // namespace toolkit

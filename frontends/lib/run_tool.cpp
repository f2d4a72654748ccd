#include "frontends/lib/run_tool.h"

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
#include <sys/prctl.h>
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

constexpr int kTerminationSignals[] = {SIGTERM, SIGHUP, SIGINT};

// A termination signal that arrived while a tool ran, and the pipe its
// handler wakes the waiting loop with.
volatile sig_atomic_t pendingSignal = 0;
int wakeRead = -1;
int wakeWrite = -1;

struct ProcessEntry {
  pid_t pid;
  pid_t parent;
  char state;
};

// Every process /proc shows, with its parent and state.
std::vector<ProcessEntry> ProcessTable() {
  std::vector<ProcessEntry> table;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return table;
  while (dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0') continue;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    Fd fd(open(path, O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) continue;
    char buf[512];
    const ssize_t n = read(fd.Get(), buf, sizeof buf - 1);
    if (n <= 0) continue;
    buf[n] = '\0';
    // "pid (name) state ppid ...": the name may hold blanks and ')'.
    const char* close = std::strrchr(buf, ')');
    int parent = 0;
    char state = 0;
    if (close == nullptr || std::sscanf(close + 1, " %c %d", &state, &parent) != 2) continue;
    table.push_back({static_cast<pid_t>(pid), static_cast<pid_t>(parent), state});
  }
  closedir(proc);
  return table;
}

// The live processes descended from this one. As a child subreaper this
// process inherits whatever its tools leave without a parent, so those
// count too.
std::vector<pid_t> LiveDescendants(const std::vector<ProcessEntry>& table) {
  std::vector<pid_t> found{getpid()};
  for (size_t i = 0; i < found.size(); ++i)
    for (const ProcessEntry& p : table)
      if (p.parent == found[i] && p.state != 'Z') found.push_back(p.pid);
  found.erase(found.begin());
  return found;
}

// Ends everything the tools started that still runs, also processes that
// left the front-end's process group, and reaps those that became this
// process's children; the tool itself (`tool`) is reaped by its caller.
void EndDescendants(pid_t tool) {
  for (int pass = 0; pass < 50; ++pass) {
    const std::vector<ProcessEntry> table = ProcessTable();
    const std::vector<pid_t> live = LiveDescendants(table);
    for (const ProcessEntry& p : table)
      if (p.parent == getpid() && p.state == 'Z' && p.pid != tool) waitpid(p.pid, nullptr, WNOHANG);
    if (live.empty()) return;
    for (pid_t pid : live) kill(pid, SIGKILL);
    poll(nullptr, 0, 10);
  }
}

void OnTermination(int sig) {
  pendingSignal = sig;
  const int saved = errno;
  const char byte = 1;
  if (wakeWrite >= 0) {
    ssize_t ignored = write(wakeWrite, &byte, 1);
    (void)ignored;
  }
  errno = saved;
}

// While a tool runs, a termination signal only wakes the waiting loop,
// which ends the tool and what it started before the front-end ends by the
// same signal. The handlers before are put back afterwards.
class TerminationGuard {
 public:
  TerminationGuard() {
    if (wakeRead < 0) {
      int fds[2];
      if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        wakeRead = fds[0];
        wakeWrite = fds[1];
      }
    }
    // Orphans of the tools come to this process rather than to init, so
    // they can be found and ended.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    struct sigaction action {};
    action.sa_handler = OnTermination;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kTerminationSignals); ++i)
      sigaction(kTerminationSignals[i], &action, &saved_[i]);
  }
  ~TerminationGuard() {
    for (size_t i = 0; i < std::size(kTerminationSignals); ++i) sigaction(kTerminationSignals[i], &saved_[i], nullptr);
    const int sig = pendingSignal;
    pendingSignal = 0;
    char drain[16];
    while (wakeRead >= 0 && read(wakeRead, drain, sizeof drain) > 0) {
    }
    // The front-end was asked to end: now that its tools are gone, it does.
    if (sig != 0) {
      signal(sig, SIG_DFL);
      raise(sig);
    }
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
    if (options.errorsToOutput) posix_spawn_file_actions_adddup2(&setup.actions, writeEnd.Get(), 2);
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
  }
  writeEnd.Reset();

  using Clock = std::chrono::steady_clock;
  const int seconds = options.timeLimitSeconds > 0 ? options.timeLimitSeconds : DefaultToolSeconds();
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
  Fd pidFd(PidFdOpen(pid));
  int status = 0;
  bool timedOut = false;
  for (;;) {
    // Seen ended but not yet reaped: what it left running is ours by now.
    siginfo_t info{};
    int w = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
    if (w == 0 && info.si_pid == pid) break;
    if (w < 0 && errno != EINTR) break;
    auto now = Clock::now();
    // Out of time, or the front-end is asked to end: the tool goes first.
    if (now >= deadline || pendingSignal != 0) {
      kill(pid, SIGKILL);
      EndDescendants(pid);
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      timedOut = true;
      break;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    // Without a pid descriptor the child's end is noticed by a short tick.
    int wait = pidFd.Get() >= 0 ? static_cast<int>(std::min<long long>(left + 1, 60000))
                                : static_cast<int>(std::min<long long>(left + 1, 20));
    pollfd fds[3];
    nfds_t count = 0;
    if (pidFd.Get() >= 0) fds[count++] = {pidFd.Get(), POLLIN, 0};
    if (wakeRead >= 0) fds[count++] = {wakeRead, POLLIN, 0};
    int pipeIndex = -1;
    if (readEnd.Get() >= 0) {
      pipeIndex = static_cast<int>(count);
      fds[count++] = {readEnd.Get(), POLLIN, 0};
    }
    if (poll(fds, count, wait) > 0 && pipeIndex >= 0 && fds[pipeIndex].revents != 0) {
      if (!ReadSome(readEnd.Get(), *options.output)) readEnd.Reset();
    }
  }
  // Leftovers (a helper the tool started) do not outlive it.
  EndDescendants(pid);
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

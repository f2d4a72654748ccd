#include "tools/lib/run_tool.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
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
  // Its own process group (a time-out ends the whole group), default
  // signal handling and no blocked signals whatever this process inherited.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&defaults, sig);
  posix_spawnattr_setsigmask(&setup.attr, &none);
  posix_spawnattr_setsigdefault(&setup.attr, &defaults);
  posix_spawnattr_setpgroup(&setup.attr, 0);
  posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                            POSIX_SPAWN_SETSIGDEF);

  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], &setup.actions, &setup.attr, args.data(), environ) != 0) {
    return kToolNotStarted;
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
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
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
  kill(-pid, SIGKILL);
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

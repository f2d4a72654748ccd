#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "platform/child_end_watch.h"
#include "platform/child_start_reset.h"
#include "platform/dos_error.h"
#include "platform/dos_names.h"
#include "platform/exit_path.h"
#include "platform/exe_config.h"
#include "platform/host_path.h"

namespace platform {

namespace {

// The process group of the child that runs now (0: none), for ending it
// when the program ends while it runs.
volatile pid_t runningGroup = 0;

using SteadyClock = std::chrono::steady_clock;

// Codes of the DOS execute service that have no name among the file errors.
constexpr uint16_t ExecInsufficientMemory = 8;
constexpr uint16_t ExecInvalidFormat = 11;

// What is left in the pseudo-terminal after the child ended is read for at
// most this long: a process that escaped the child's group may hold it open.
constexpr int DrainMilliseconds = 2000;
// How often the runner looks at the child when nothing can tell it of the
// child's end (no descriptor was left for that).
constexpr int BlindSliceMilliseconds = 100;

// One descriptor, closed when it goes out of scope.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { Close(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  int* Out() { return &fd_; }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

uint16_t StartErrorFromErrno(int err) {
  switch (err) {
    case ENOEXEC:
      return ExecInvalidFormat;
    case ENOMEM:
    case E2BIG:
      return ExecInsufficientMemory;
    case EACCES:
    case EPERM:
      return DosAccessDenied;
    default:
      return DosErrorFromErrno(err);
  }
}

void SetCloseOnExec(int fd) {
  const int flags = ::fcntl(fd, F_GETFD);
  if (flags >= 0) ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
}

void SetNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

int MillisecondsUntil(SteadyClock::time_point when) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - SteadyClock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 1000000));
}

// Reads what the terminal holds; false once its other side is closed for good.
bool ReadAvailable(int master, const ChildOutputSink& sink) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n > 0) {
      if (sink) sink(std::string_view(buffer, static_cast<size_t>(n)));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    return false;  // end of file, or EIO once every writer is gone
  }
}

// poll that a termination signal always cuts short: the termination signals
// stay blocked from the look at TerminationRequested until ppoll opens them,
// so none can slip in between and leave the wait to run on. ms < 0 waits
// for an event. Returns what ppoll returns, or -1 with terminating set when a
// termination is waiting.
int PollUnlessTerminating(pollfd* fds, nfds_t count, int ms, bool& terminating) {
  sigset_t block, open;
  sigemptyset(&block);
  AddTerminationSignals(block);
  ::sigprocmask(SIG_BLOCK, &block, &open);
  terminating = TerminationRequested();
  int ready = -1;
  if (!terminating) {
    const timespec limit{ms / 1000, (ms % 1000) * 1000000L};
    ready = ::ppoll(fds, count, ms < 0 ? nullptr : &limit, &open);
  }
  const int err = errno;
  ::sigprocmask(SIG_SETMASK, &open, nullptr);
  errno = err;
  return ready;
}

// False when the child's end cannot be learned (someone else reaped it).
bool Reap(pid_t pid, int& status) {
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// In the child between vfork and exec. It runs in the program's memory on
// its own stack while the program waits: only system calls, nothing that
// touches the program's data (no allocation, no locks, no globals).
[[noreturn]] void BecomeChild(const char* path, char* const* argv, int input, int output, int report, pid_t parent) {
  ::setsid();
  // A program killed outright (SIGKILL) runs no exit chain: its child is
  // then asked to end, and a front-end takes its tools with it.
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() != parent) ::_exit(127);
  ::dup2(input, STDIN_FILENO);
  ::dup2(output, STDOUT_FILENO);
  ::dup2(output, STDERR_FILENO);
  ResetForStartedProgram();
  ::execve(path, argv, environ);
  const int err = errno;
  ssize_t ignored = ::write(report, &err, sizeof err);
  (void)ignored;
  ::_exit(127);
}

// Starts the child with vfork: the program's memory is shared, not copied,
// until the child execs or exits, which saves copying the page tables for
// every child. Every signal stays blocked meanwhile, so no handler of the
// program can run in the child before it has put the defaults back.
pid_t StartChild(const char* path, char* const* argv, int input, int output, int report, pid_t parent) {
  sigset_t all, saved;
  sigfillset(&all);
  ::sigprocmask(SIG_SETMASK, &all, &saved);
  const pid_t pid = ::vfork();
  if (pid == 0) BecomeChild(path, argv, input, output, report, parent);
  const int err = errno;
  ::sigprocmask(SIG_SETMASK, &saved, nullptr);
  errno = err;
  return pid;
}

}  // namespace

bool IsExecutableFile(const std::string& hostPath) {
  struct stat st {};
  return !hostPath.empty() && ::stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         ::access(hostPath.c_str(), X_OK) == 0;
}

bool FindExecutableIn(const std::string& hostDir, std::string_view name, std::string& hostPath) {
  if (hostDir.empty() || name.empty() || name.find('/') != std::string_view::npos) return false;
  const std::string exact = host::Join(hostDir, name);
  if (IsExecutableFile(exact)) {
    hostPath = exact;
    return true;
  }
  std::vector<std::string> alike;
  if (!names::HostNamesLike(hostDir, name, alike)) return false;
  for (const auto& hostName : alike) {
    const std::string candidate = host::Join(hostDir, hostName);
    if (IsExecutableFile(candidate)) {
      hostPath = candidate;
      return true;
    }
  }
  return false;
}

std::string OwnExecutableFolder() {
  const std::string own = OwnExecutableHostPath();
  return own.empty() ? std::string() : host::Parent(own);
}

std::vector<std::string> PathFolders() {
  std::vector<std::string> folders;
  const char* path = std::getenv("PATH");
  if (path == nullptr) return folders;
  std::string_view rest(path);
  for (;;) {
    const size_t colon = rest.find(':');
    const std::string_view entry = rest.substr(0, colon);
    folders.push_back(entry.empty() ? host::CurrentDirectory() : std::string(entry));
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return folders;
}

void StopRunningChild() {
  const pid_t group = runningGroup;
  if (group > 0) ::kill(-group, SIGKILL);
}

ChildOutcome RunChild(const std::string& hostPath, const std::vector<std::string>& args,
                      int timeLimitSeconds, const ChildOutputSink& sink) {
  ChildOutcome outcome;

  Descriptor master, slave;
  winsize size{};
  size.ws_row = ChildTerminalRows;
  size.ws_col = ChildTerminalCols;
  if (::openpty(master.Out(), slave.Out(), nullptr, nullptr, &size) != 0) {
    outcome.startError = StartErrorFromErrno(errno);
    return outcome;
  }
  SetCloseOnExec(master.Get());
  SetCloseOnExec(slave.Get());
  SetNonBlocking(master.Get());

  Descriptor input(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  int reportFds[2] = {-1, -1};
  if (input.Get() < 0 || ::pipe2(reportFds, O_CLOEXEC) != 0) {
    outcome.startError = StartErrorFromErrno(errno);
    return outcome;
  }
  Descriptor reportRead(reportFds[0]), reportWrite(reportFds[1]);

  // Everything the child needs is built before it starts.
  std::vector<std::string> argvText;
  argvText.reserve(args.size() + 1);
  argvText.push_back(hostPath);
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& text : argvText) argv.push_back(text.data());
  argv.push_back(nullptr);

  const auto started = SteadyClock::now();
  const pid_t parent = ::getpid();
  const pid_t pid = StartChild(hostPath.c_str(), argv.data(), input.Get(), slave.Get(), reportWrite.Get(), parent);
  if (pid < 0) {
    outcome.startError = StartErrorFromErrno(errno);
    return outcome;
  }
  slave.Close();  // the child holds the only writers now
  input.Close();
  reportWrite.Close();

  // The report pipe closes at a successful exec; an errno on it means none.
  int execErr = 0;
  ssize_t got = 0;
  do {
    got = ::read(reportRead.Get(), &execErr, sizeof execErr);
  } while (got < 0 && errno == EINTR);
  if (got == static_cast<ssize_t>(sizeof execErr)) {
    int ignored = 0;
    Reap(pid, ignored);
    outcome.startError = StartErrorFromErrno(execErr);
    return outcome;
  }

  runningGroup = pid;
  const bool limited = timeLimitSeconds > 0;
  const auto deadline = started + std::chrono::seconds(limited ? timeLimitSeconds : 0);
  bool outputOpen = true;
  {
    // One poll waits for output, for the child's end and for the time limit.
    ChildEndWatch watch(pid);
    for (;;) {
      if (watch.Ended()) break;
      // The program is asked to end: the child goes first, then the caller
      // acts on the request.
      if (TerminationRequested()) break;
      int ms = -1;
      if (limited) {
        ms = MillisecondsUntil(deadline);
        if (ms <= 0) {
          outcome.timedOut = true;
          break;
        }
      }
      if (watch.Descriptor() < 0) ms = ms < 0 ? BlindSliceMilliseconds : std::min(ms, BlindSliceMilliseconds);
      pollfd fds[2];
      nfds_t count = 0;
      if (watch.Descriptor() >= 0) fds[count++] = {watch.Descriptor(), POLLIN, 0};
      const nfds_t outputSlot = count;
      if (outputOpen) fds[count++] = {master.Get(), POLLIN, 0};
      bool terminating = false;
      const int ready = PollUnlessTerminating(fds, count, ms, terminating);
      if (terminating) break;
      if (ready <= 0) continue;  // time-out or a signal: look again
      if (outputOpen && (fds[outputSlot].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
        outputOpen = ReadAvailable(master.Get(), sink);
      if (outputSlot > 0 && fds[0].revents != 0) watch.Acknowledge();
    }
  }

  // The child's group goes with it: on the time limit everything in it, after
  // a normal end whatever it left running in the background.
  ::kill(-pid, SIGKILL);
  int status = 0;
  const bool reaped = Reap(pid, status);
  runningGroup = 0;
  if (!reaped) {
    outcome.exitCode = 255;  // an end nobody can vouch for is no success
  } else if (WIFEXITED(status)) {
    outcome.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    outcome.signalled = true;
    outcome.signal = WTERMSIG(status);
  }

  const auto drainEnd = SteadyClock::now() + std::chrono::milliseconds(DrainMilliseconds);
  while (outputOpen) {
    const int left = MillisecondsUntil(drainEnd);
    if (left <= 0) break;
    pollfd pfd{master.Get(), POLLIN, 0};
    const int ready = ::poll(&pfd, 1, left);
    if (ready == 0) break;
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    outputOpen = ReadAvailable(master.Get(), sink);
  }
  return outcome;
}

}  // namespace platform

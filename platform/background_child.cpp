/*
 * Starts a program with vfork in its own session and process group, then keeps its pid, an end
 * descriptor and its outcome in the BackgroundChild. Start learns whether the exec worked through
 * a close-on-exec pipe: the child writes its errno there only on failure. After a successful start
 * the caller polls Descriptor() or calls Ended(), which ends the child's group, reaps the child
 * and records its outcome. Destruction kills and reaps a child that is still running.
 */
#include "platform/background_child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/child_start_reset.h"
#include "platform/dos_error.h"

extern char** environ;

namespace platform {

namespace {

// In the child between vfork and exec: only system calls.
[[noreturn]] void BecomeChild(const char* path, char* const* argv, char* const* envp, const char* folder, int input,
                              int report, pid_t parent) {
  int err = 0;
  ::setsid();
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // Catches a parent that died before PR_SET_PDEATHSIG took effect; the child then would never be
  // told to end.
  if (::getppid() != parent) ::_exit(127);
  // A folder that cannot be entered is reported through the pipe like a failed exec, so Start
  // returns an error for it.
  if (::chdir(folder) != 0) {
    err = errno;
  } else {
    ::dup2(input, STDIN_FILENO);
    ResetForStartedProgram();
    ::execve(path, argv, envp);
    err = errno;
  }
  ssize_t ignored = ::write(report, &err, sizeof err);
  (void)ignored;
  ::_exit(127);
}

// Returns a close-on-exec process descriptor, or -1 when the kernel or headers have none.
int OpenPidfd(pid_t pid) {
#ifdef SYS_pidfd_open
  const long fd = ::syscall(SYS_pidfd_open, pid, 0);
  if (fd >= 0) {
    ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return static_cast<int>(fd);
  }
#else
  (void)pid;
#endif
  return -1;
}

std::vector<std::string> ChangedEnvironment(const EnvironmentChanges& changes) {
  std::vector<std::string> entries;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string text(*entry);
    const std::string name = text.substr(0, text.find('='));
    bool changed = false;
    for (const auto& change : changes) changed = changed || change.first == name;
    if (!changed) entries.push_back(text);
  }
  for (const auto& [name, value] : changes)
    if (value) entries.push_back(name + "=" + *value);
  return entries;
}

}  // namespace

BackgroundChild::~BackgroundChild() {
  if (Running()) {
    Kill();
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (endFd_ >= 0) ::close(endFd_);
}

uint16_t BackgroundChild::Start(const std::string& hostPath, const std::vector<std::string>& args,
                                const std::string& hostFolder, const EnvironmentChanges& changes) {
  std::vector<std::string> argvText{hostPath};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& text : argvText) argv.push_back(text.data());
  argv.push_back(nullptr);
  std::vector<std::string> envText = ChangedEnvironment(changes);
  std::vector<char*> envp;
  for (auto& text : envText) envp.push_back(text.data());
  envp.push_back(nullptr);

  const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  int report[2] = {-1, -1};
  if (input < 0 || ::pipe2(report, O_CLOEXEC) != 0) {
    const int err = errno;
    if (input >= 0) ::close(input);
    return DosErrorFromErrno(err);
  }
  sigset_t all, saved;
  sigfillset(&all);
  ::sigprocmask(SIG_SETMASK, &all, &saved);
  const pid_t parent = ::getpid();
  const pid_t pid = ::vfork();
  if (pid == 0) BecomeChild(hostPath.c_str(), argv.data(), envp.data(), hostFolder.c_str(), input, report[1], parent);
  // Saved before sigprocmask, which could overwrite errno.
  const int forkErr = errno;
  ::sigprocmask(SIG_SETMASK, &saved, nullptr);
  ::close(input);
  ::close(report[1]);
  if (pid < 0) {
    ::close(report[0]);
    return DosErrorFromErrno(forkErr);
  }
  int execErr = 0;
  ssize_t got;
  do {
    // A read of 0 bytes means the write end closed at exec, which is the success case; a full int
    // is the child's errno from chdir or execve.
    got = ::read(report[0], &execErr, sizeof execErr);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  if (got == static_cast<ssize_t>(sizeof execErr)) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Example: a missing program gives ENOENT, which becomes DosPathNotFound rather than the
    // generic mapping.
    return execErr == ENOENT || execErr == ENOTDIR ? static_cast<uint16_t>(DosPathNotFound) : DosErrorFromErrno(execErr);
  }
  pid_ = pid;
  ended_ = false;
  outcome_ = ChildOutcome{};
  // May be -1; callers then poll Ended() instead.
  endFd_ = OpenPidfd(pid);
  return 0;
}

bool BackgroundChild::Ended() {
  if (ended_ || pid_ <= 0) return ended_;
  // Looked at without reaping: while the child is a zombie its process
  // group cannot be reused, so what it left running in it can be ended.
  siginfo_t info{};
  int looked;
  do {
    looked = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT);
  } while (looked < 0 && errno == EINTR);
  // The child is still running: nothing is reaped or killed. A failed waitid falls through and is
  // treated as an end.
  if (looked == 0 && info.si_pid == 0) return false;
  ::kill(-pid_, SIGKILL);
  int status = 0;
  pid_t got;
  do {
    got = ::waitpid(pid_, &status, 0);
  } while (got < 0 && errno == EINTR);
  ended_ = true;
  if (got < 0) {
    // Example: waitpid fails with ECHILD because someone else reaped the child, so the exit code
    // is set to 255.
    outcome_.exitCode = 255;  // an end nobody can vouch for is no success
  } else if (WIFEXITED(status)) {
    outcome_.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    outcome_.signalled = true;
    outcome_.signal = WTERMSIG(status);
  }
  return true;
}

void BackgroundChild::Terminate() {
  if (Running()) ::kill(-pid_, SIGTERM);
}

void BackgroundChild::Kill() {
  if (Running()) ::kill(-pid_, SIGKILL);
}

}  // namespace platform

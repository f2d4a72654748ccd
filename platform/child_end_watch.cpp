#include "platform/child_end_watch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

// The writing end of the wake-up pipe while a watch uses it (-1: none).
volatile int wakeWriter = -1;
struct sigaction previousChildAction {};

void OnChildSignal(int) {
  const int savedErrno = errno;
  const int fd = wakeWriter;
  if (fd >= 0) {
    const char byte = 1;
    ssize_t ignored = ::write(fd, &byte, 1);  // a full pipe already wakes the runner
    (void)ignored;
  }
  errno = savedErrno;
}

int OpenPidfd(pid_t pid) {
#ifdef SYS_pidfd_open
  const long fd = ::syscall(SYS_pidfd_open, pid, 0);
  if (fd >= 0) {
    const int flags = ::fcntl(static_cast<int>(fd), F_GETFD);
    if (flags >= 0) ::fcntl(static_cast<int>(fd), F_SETFD, flags | FD_CLOEXEC);
    return static_cast<int>(fd);
  }
#else
  (void)pid;
#endif
  return -1;
}

}  // namespace

ChildEndWatch::ChildEndWatch(pid_t pid) : pid_(pid) {
  fd_ = OpenPidfd(pid);
  if (fd_ >= 0) return;
  // No process descriptors: SIGCHLD wakes the poll through a pipe. The
  // handler is in place before the first look at the child, so an end that
  // comes after that look always leaves a byte in the pipe.
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  fd_ = fds[0];
  wakeWriter = fds[1];
  signalPipe_ = true;
  struct sigaction action {};
  action.sa_handler = OnChildSignal;
  action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGCHLD, &action, &previousChildAction);
}

ChildEndWatch::~ChildEndWatch() {
  if (signalPipe_) {
    ::sigaction(SIGCHLD, &previousChildAction, nullptr);
    const int writer = wakeWriter;
    wakeWriter = -1;
    ::close(writer);
  }
  if (fd_ >= 0) ::close(fd_);
}

void ChildEndWatch::Acknowledge() {
  if (!signalPipe_) return;  // a process descriptor stays readable: nothing to take
  char buffer[64];
  while (::read(fd_, buffer, sizeof buffer) > 0) {
  }
}

bool ChildEndWatch::Ended() const {
  siginfo_t info{};
  for (;;) {
    if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0)
      return info.si_pid == pid_;
    if (errno != EINTR) return true;  // nothing left to wait for
  }
}

}  // namespace platform

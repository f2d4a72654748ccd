#pragma once
// What every started program gets in its first moments, between vfork and
// exec: the signal handling of a fresh process and none of our descriptors
// beyond the three standard handles. Only system calls: the caller runs on
// the parent's memory.
#include <signal.h>
#include <unistd.h>

namespace platform {

inline void ResetForStartedProgram() {
  // Ignored signals and a blocked mask would carry over into the program.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &dfl, nullptr);
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  // Everything the program holds beyond the three standard handles stays
  // behind, also a descriptor someone forgot to mark.
  ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
}

}  // namespace platform

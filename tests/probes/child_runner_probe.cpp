// Runs many quick children through the child runner, one after another, and
// checks that each one's last words and exit code arrive. The platform tests
// run it under strace to see how the runner waits.
//
// usage: child_runner_probe COUNT [--without-pidfd]
//   --without-pidfd  the kernel answers pidfd_open with ENOSYS, as an old
//                    kernel does, so the runner's other way to learn of a
//                    child's end is the one used.
// Exit code 0 when every child's output and exit code came back whole.
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/child_process.h"

namespace {

bool RefusePidfdOpen() {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, static_cast<uint32_t>(offsetof(seccomp_data, nr))),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_pidfd_open, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
  if (::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) return false;
  return ::syscall(SYS_pidfd_open, ::getpid(), 0) < 0 && errno == ENOSYS;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: child_runner_probe COUNT [--without-pidfd]\n");
    return 2;
  }
  const int count = std::atoi(argv[1]);
  if (argc > 2 && std::strcmp(argv[2], "--without-pidfd") == 0 && !RefusePidfdOpen()) {
    std::fprintf(stderr, "cannot take pidfd_open away\n");
    return 2;
  }
  int faults = 0;
  for (int i = 0; i < count; ++i) {
    // A burst of output written right before the end, then an exit code.
    // Every tenth child lets go of its terminal a while before it ends, so
    // the hang-up comes long before the end.
    const std::string last = "child " + std::to_string(i) + " done";
    const std::string ending = i % 10 == 9 ? "exec >/dev/null 2>&1; sleep 0.2; " : "";
    const std::string script = "i=0; while [ $i -lt 50 ]; do echo line $i; i=$((i+1)); done; printf '" + last +
                               "'; " + ending + "exit " + std::to_string(i % 7);
    std::string output;
    const platform::ChildOutcome outcome = platform::RunChild(
        "/bin/sh", {"-c", script}, 600, [&](std::string_view bytes) { output.append(bytes); });
    const bool whole = output.size() >= last.size() && output.compare(output.size() - last.size(), last.size(), last) == 0;
    if (!whole || outcome.startError != 0 || outcome.signalled || outcome.exitCode != i % 7) {
      std::fprintf(stderr, "child %d: exit %d, output ends \"%s\"\n", i, outcome.exitCode,
                   output.substr(output.size() > 40 ? output.size() - 40 : 0).c_str());
      ++faults;
    }
  }
  std::printf("%d children, %d faults\n", count, faults);
  return faults == 0 ? 0 : 1;
}

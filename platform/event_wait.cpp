/*
 * Waits on several descriptors with poll, and optionally on deferred termination signals too. Both
 * WaitForInput forms build the pollfd list with Polled and turn the result into ready descriptors
 * with Ready.
 */
#include "platform/event_wait.h"

#include <poll.h>
#include <signal.h>

#include <cerrno>

#include "platform/exit_path.h"

namespace platform {

namespace {

// Negative descriptors are dropped, so indexes in the result need not match those in fds. Ready
// therefore returns descriptor numbers, not indexes.
std::vector<pollfd> Polled(const std::vector<int>& fds) {
  std::vector<pollfd> polled;
  for (const int fd : fds)
    if (fd >= 0) polled.push_back({fd, POLLIN, 0});
  return polled;
}

std::vector<int> Ready(const std::vector<pollfd>& polled, int ready) {
  std::vector<int> inputs;
  if (ready > 0)
    for (const pollfd& p : polled)
      if (p.revents != 0) inputs.push_back(p.fd);
  return inputs;
}

}  // namespace

std::vector<int> WaitForInput(const std::vector<int>& fds, int ms, bool& terminating) {
  std::vector<pollfd> polled = Polled(fds);
  // The signals stay blocked from the look at TerminationRequested until
  // ppoll opens them, so none slips in between and leaves the wait to run on.
  sigset_t block, open;
  sigemptyset(&block);
  AddTerminationSignals(block);
  ::sigprocmask(SIG_BLOCK, &block, &open);
  terminating = TerminationRequested();
  int ready = 0;
  if (!terminating) {
    // For example, ms = 2500 gives {2 s, 500000000 ns}.
    const timespec limit{ms / 1000, (ms % 1000) * 1000000L};
    ready = ::ppoll(polled.data(), polled.size(), ms < 0 ? nullptr : &limit, &open);
  }
  ::sigprocmask(SIG_SETMASK, &open, nullptr);
  // A signal caught while ppoll was waiting makes it return early. This second look reports that
  // signal.
  terminating = terminating || TerminationRequested();
  return Ready(polled, ready);
}

std::vector<int> WaitForInput(const std::vector<int>& fds, int ms) {
  std::vector<pollfd> polled = Polled(fds);
  int ready;
  do {
    // On EINTR the full ms starts again, so the total wait can exceed ms.
    ready = ::poll(polled.data(), polled.size(), ms);
  } while (ready < 0 && errno == EINTR);
  return Ready(polled, ready);
}

}  // namespace platform

#include "platform/terminal_size.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace platform {

namespace {
std::atomic<bool> resized{false};
bool reporting = false;

void OnWindowChange(int) { resized.store(true); }
}  // namespace

bool InteractiveTerminal() { return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO); }

bool TerminalSize(int& rows, int& cols) {
  winsize size{};
  if (!::isatty(STDOUT_FILENO) || ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 ||
      size.ws_col == 0)
    return false;
  rows = size.ws_row;
  cols = size.ws_col;
  return true;
}

void ReportTerminalResize(bool on) {
  // The handler stays once installed, so a change between two waits for a
  // key is still reported at the next one.
  static bool installed = false;
  if (on && !installed) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = OnWindowChange;
    ::sigaction(SIGWINCH, &action, nullptr);
    installed = true;
  }
  reporting = on;
}

bool ReportingTerminalResize() { return reporting; }

bool TakeTerminalResized() { return resized.exchange(false); }

void ConsoleBell() {
  if (!::isatty(STDOUT_FILENO)) return;
  std::fputc('\a', stdout);
  std::fflush(stdout);
}

}  // namespace platform

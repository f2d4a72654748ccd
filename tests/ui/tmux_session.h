#pragma once
// A program run in a real terminal: a tmux session of 80x25 on its own
// server, driven with send-keys and read with capture-pane.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

namespace ui_test {

class TmuxSession {
 public:
  static bool Available() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

  // Runs a shell command in a fresh session; after it ends the pane shows
  // "PROGRAM ENDED n" (its exit code) and stays.
  explicit TmuxSession(const std::string& command)
      : socket_("vt_ui_" + std::to_string(::getpid()) + "_" + std::to_string(++Count())) {
    const std::string inner = command + "; echo PROGRAM ENDED $?; sleep 600";
    Run("new-session -d -x 80 -y 25 " + Quote(inner));
  }
  ~TmuxSession() { Run("kill-server"); }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  void Keys(const std::string& keyNames) { Run("send-keys " + keyNames); }
  void Type(const std::string& text) { Run("send-keys -l " + Quote(text)); }

  std::string Screen() const {
    std::string out;
    FILE* p = ::popen(("tmux -L " + socket_ + " capture-pane -p").c_str(), "r");
    if (p == nullptr) return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
    return out;
  }

  // Waits (a generous bound, for slow machines) until the condition holds.
  static bool WaitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 300; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
  }
  bool WaitForText(const std::string& text) const {
    return WaitUntil([&] { return Screen().find(text) != std::string::npos; });
  }

  static std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
  }

 private:
  static int& Count() {
    static int n = 0;
    return n;
  }
  void Run(const std::string& args) const {
    const std::string command = "tmux -L " + socket_ + " " + args + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "tmux failed: %s\n", args.c_str());
  }

  std::string socket_;
};

}  // namespace ui_test

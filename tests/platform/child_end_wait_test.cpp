// How the child runner waits for a child's end, seen from outside: the probe
// runs many quick children under strace, which records every waiting call
// the runner makes. A runner that learns of the end from the kernel never
// sleeps and never waits out a time-out on a quick child, also when the
// child hangs up its terminal well before it ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int QuickChildren = 200;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The calls in the trace that show the runner idling: a sleep, or a wait
// that ended by its time-out rather than by an event. The first one is kept
// to show.
struct IdleWaits {
  int count = 0;
  std::string first;
};

IdleWaits FindIdleWaits(const std::string& trace) {
  IdleWaits idle;
  std::istringstream lines(trace);
  std::string line;
  while (std::getline(lines, line)) {
    const bool sleep = line.rfind("nanosleep(", 0) == 0 || line.rfind("clock_nanosleep(", 0) == 0;
    if (!sleep && line.find("(Timeout)") == std::string::npos) continue;
    if (idle.count++ == 0) idle.first = line;
  }
  return idle;
}

TEST(ChildEndWait, QuickChildrenAreCollectedWithoutIdleWaitsAndLoseNoOutput) {
  const fs::path probe = fs::path(VELTRANE_BINARY_DIR) / "tests" / "child_runner_probe";
  ASSERT_TRUE(fs::exists(probe)) << probe;
  if (std::system("command -v strace >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  const fs::path dir = fs::path(::testing::TempDir()) / ("child_end_wait_" + std::to_string(::getpid()));
  fs::create_directories(dir);

  // With the kernel's process descriptors, and as on a kernel without them.
  for (const std::string mode : {"", "--without-pidfd"}) {
    SCOPED_TRACE(mode.empty() ? "pidfd" : mode);
    const fs::path trace = dir / "trace.txt";
    const fs::path out = dir / "probe.txt";
    // LeakSanitizer cannot work under ptrace; the probe leaks nothing worth it.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 strace -qq -o '" + trace.string() +
                                "' -e trace=poll,ppoll,select,pselect6,nanosleep,clock_nanosleep,epoll_wait,"
                                "epoll_pwait '" +
                                probe.string() + "' " + std::to_string(QuickChildren) + " " + mode + " >'" +
                                out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_EQ(status, 0) << ReadAll(out);
    EXPECT_EQ(ReadAll(out), std::to_string(QuickChildren) + " children, 0 faults\n");
    const std::string traceText = ReadAll(trace);
    EXPECT_NE(traceText, "") << "strace recorded nothing";
    const IdleWaits idle = FindIdleWaits(traceText);
    EXPECT_EQ(idle.count, 0) << "the first: " << idle.first;
  }
  fs::remove_all(dir);
}

}  // namespace

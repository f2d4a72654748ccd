// An interactive start without a file name: the run screen's answer applied
// to the run, and a start that has no terminal to ask on.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/interactive_start.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "screens/run_screen.h"
#include "state/run_state.h"
#include "ui/key_source.h"

namespace fs = std::filesystem;

namespace {

namespace Key = platform::Key;

class InteractiveStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetTestTicks(1000);
    state::ClearRunOption(state::AllBits);
    state::SetFileSpec({});
    platform::Console().Clear();
  }
  void TearDown() override {
    platform::ClearTestTicks();
    state::ClearRunOption(state::AllBits);
    state::SetFileSpec({});
  }
  // The run screen over C:\UP with Sub Dir and Time Limit as given and the
  // minutes typed, then Ctrl-Enter; its answer applied.
  static void RunWith(const std::string& timeLimit, const std::string& minutes, bool subDir = false) {
    ui::ScriptedKeys keys;
    keys.Add(Key::Tab).Add(Key::Tab).Type(subDir ? "Y" : "N").Add(Key::Tab).Type(timeLimit).Add(Key::Tab);
    keys.Add(Key::Ctrl('y')).Type(minutes).Add(Key::CtrlEnter);
    ui::ScopedKeySource scoped(keys);
    screens::RunScreenValues values;
    values.path = "C:\\UP";
    app::ApplyRunRequest(screens::RunScreen(values));
  }
};

TEST_F(InteractiveStartTest, TimeLimitFromTheScreenOrFromTheSwitch) {
  RunWith("Y", "5000", true);
  EXPECT_EQ(state::FileSpec, "C:\\UP\\*.*");
  EXPECT_TRUE(state::HasOption(state::SubDirectories));
  EXPECT_TRUE(state::HasOption(state::MinuteTimerOn));
  EXPECT_EQ(state::MinuteTimer.RemainingSeconds(), 1440 * 60);

  state::ClearRunOption(state::AllBits);
  RunWith("Y", "0");
  EXPECT_FALSE(state::HasOption(state::MinuteTimerOn));
  EXPECT_FALSE(state::HasOption(state::SubDirectories));

  // A limit from -M survives a run with "Time Limit:" N; -S is cleared by
  // "Sub Dir:" N.
  state::ClearRunOption(state::AllBits);
  app::ParseCommandLine({"-M30", "-S"});
  ASSERT_TRUE(state::HasOption(state::MinuteTimerOn));
  RunWith("N", "90");
  EXPECT_TRUE(state::HasOption(state::MinuteTimerOn));
  EXPECT_EQ(state::MinuteTimer.RemainingSeconds(), 30 * 60);
  EXPECT_FALSE(state::HasOption(state::SubDirectories));
}

TEST_F(InteractiveStartTest, EscLeavesEverythingAsItWas) {
  app::ParseCommandLine({"-S"});
  ui::ScriptedKeys keys{Key::Esc};
  ui::ScopedKeySource scoped(keys);
  app::ApplyRunRequest(screens::RunScreen());
  EXPECT_EQ(state::FileSpec, "");
  EXPECT_TRUE(state::HasOption(state::SubDirectories));
}

// The built program, its standard input and output no terminal.
struct Outcome {
  int exitCode = -1;
  std::string output;
};
Outcome RunWithoutTerminal(const std::vector<std::string>& parameters) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  // A copy in a folder of its own: a start under a drive map that holds the
  // program stores the companion names into it, and the built program must
  // stay as it was built.
  const fs::path folder = fs::path(::testing::TempDir()) / ("veltrane-noterm-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string exe = (folder / "veltrane").string();
  fs::copy_file(fs::path(VELTRANE_BINARY_DIR) / "veltrane", exe, fs::copy_options::overwrite_existing);
  const std::string dir = folder.string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, STDIN_FILENO);
    ::dup2(pipeFds[1], STDOUT_FILENO);
    ::dup2(pipeFds[1], STDERR_FILENO);
    ::close(pipeFds[0]);
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    ::setenv("VELTRANE_DRIVES", ("C=" + dir + ";W=" + dir).c_str(), 1);
    std::vector<std::string> args{exe};
    args.insert(args.end(), parameters.begin(), parameters.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(exe.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  Outcome out;
  char buf[4096];
  ssize_t got;
  while ((got = ::read(pipeFds[0], buf, sizeof buf)) > 0) out.output.append(buf, static_cast<size_t>(got));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) out.exitCode = WEXITSTATUS(status);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return out;
}

TEST(InteractiveStartWithoutTerminal, SaysWhatItNeedsAndEndsWithItsCode) {
  const Outcome none = RunWithoutTerminal({"-L"});
  EXPECT_EQ(none.exitCode, app::NoTerminalExitCode);
  EXPECT_NE(none.output.find("Veltrane needs a terminal or a file name to process."), std::string::npos)
      << none.output;
  // With a file name (matching nothing) it runs as before.
  EXPECT_EQ(RunWithoutTerminal({"-L", "NOSUCH.ZIP"}).exitCode, 0);
  // An event run needs no file name.
  EXPECT_EQ(RunWithoutTerminal({"-L", "-F"}).exitCode, 0);
}

}  // namespace

#pragma once
// Runs the built program as a child on a board in a temporary folder: a copy
// of the executable in its own folder (drive V:, so its companion files are
// V:\VELTRANE.*) with a configuration written into it, the board on drive C:
// (C:\WC, made by the fixture maker), the work drive W:, the front-ends
// found along PATH. The child's standard input and output are a
// pseudo-terminal, so the screen is drawn and keys can be sent.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "config/config_block.h"
#include "config/config_codec.h"
#include "config/config_record.h"
#include "config/config_store.h"
#include "isam/isam.h"
#include "platform/dos_fs.h"
#include "platform/exe_config.h"
#include "wildcat/demo/board_fixture.h"
#include "wildcat/file_keys.h"
#include "wildcat/file_record.h"

namespace entry_test {

namespace fs = std::filesystem;

// What a child run left.
struct ChildRun {
  int exitCode = -1;    // -1: ended by a signal
  int signal = 0;
  std::string output;   // everything it wrote to its terminal
};

// Things to do while the child runs: once `when` holds, `then` runs once.
struct Trigger {
  std::function<bool()> when;
  std::function<void(pid_t pid, int terminal)> then;
};

inline std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The text of the test signature the scanner knows, decoded from the
// project's signature file so that no scanner flags the sources.
inline std::string TestSignatureText() {
  std::ifstream in(std::string(VELTRANE_SOURCE_DIR) + "/tools/signatures/scan.ndb");
  std::string line;
  std::getline(in, line);
  const std::string hex = line.substr(line.rfind(':') + 1);
  std::string text;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    text.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return text;
}

class EntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::path(::testing::TempDir()) /
            ("entry_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    for (const char* dir : {"c", "w", "bin"}) fs::create_directories(root_ / dir);
    root_ = fs::canonical(root_);
    drives_ = "C=" + (root_ / "c").string() + ";W=" + (root_ / "w").string() + ";V=" + (root_ / "bin").string();
    platform::SetDriveMap(drives_);
    exe_ = root_ / "bin" / "veltrane";
    fs::copy_file(fs::path(VELTRANE_BINARY_DIR) / "veltrane", exe_);
    config_ = config::StoredConfig();
    config_.InstallState = config::InstallDone;
    config_.WorkDrive = 'W';
    config_.LogFileName = "V:\\VELTRANE.LOG";
    config_.BadListFileName = "V:\\VELTRANE.BAD";
    config_.DidListFileName = "V:\\VELTRANE.DID";
    for (auto* name : {&config_.AddListFileName, &config_.DelListFileName, &config_.NotListFileName,
                       &config_.CommentFileName})
      *name = "";
    config_.RelocatePath = "";
    config_.PassedDelaySeconds = 0;
    config_.FailedDelaySeconds = 0;
    config_.WriteActivityLog = false;
    cwd_ = root_ / "c";
    // The demonstration board's caller is on COM2: a device that does not
    // exist, so that no test touches a serial port of the machine. Tests of
    // the caller's line name a pseudo-terminal instead.
    childEnv_ = {{"VELTRANE_COM2", (root_ / "COM2").string()}};
  }

  void TearDown() override { fs::remove_all(root_); }

  // Writes config_ into the copy of the executable.
  void StoreConfig() {
    const config::ConfigBlock block = config::EncodeConfig(config_);
    const auto marker = config::ConfigMarker();
    ASSERT_EQ(platform::StoreBlockAtLastMarker(exe_.string(), marker, block).Outcome,
              platform::BlockStoreOutcome::Stored);
  }

  // The demonstration board in C:\WC; the program then starts there.
  void MakeBoard() {
    wildcat::demo::BoardSpec boardLayout = wildcat::demo::DemoBoard("C:\\WC");
    ASSERT_EQ(wildcat::demo::MakeBoard("C:\\WC", boardLayout), 0);
    cwd_ = Host("C:\\WC");
  }

  fs::path Host(const std::string& dos) const {
    std::string host;
    EXPECT_EQ(platform::DosToHost(dos, host), platform::DosOk) << dos;
    return host;
  }

  // A ZIP archive made with the system's zip from name/text pairs.
  void MakeZip(const fs::path& archive, const std::vector<std::pair<std::string, std::string>>& members) {
    const fs::path staging = root_ / "staging";
    fs::remove_all(staging);
    fs::create_directories(staging);
    std::string command = "cd '" + staging.string() + "' && zip -q -X '" + archive.string() + "'";
    for (const auto& [name, text] : members) {
      WriteText(staging / name, text);
      command += " '" + name + "'";
    }
    fs::create_directories(archive.parent_path());
    ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
    fs::remove_all(staging);
  }

  // A program named like a configured tool, found first because it lies in
  // the start folder: it notes its pid in `started`, then waits for `go`
  // (or 60 seconds) and fails.
  void WaitingTool(const std::string& name) {
    const fs::path tool = cwd_ / name;
    WriteText(tool, "#!/bin/sh\necho $$ > '" + (root_ / "started").string() + "'\n" +
                        "i=0; while [ ! -e '" + (root_ / "go").string() + "' ] && [ $i -lt 1200 ]; do " +
                        "sleep 0.05; i=$((i+1)); done\nexit 1\n");
    fs::permissions(tool, fs::perms::owner_all);
  }
  bool ToolStarted() const { return fs::exists(root_ / "started") && !ReadText(root_ / "started").empty(); }
  pid_t ToolPid() const { return static_cast<pid_t>(std::atoi(ReadText(root_ / "started").c_str())); }
  void ReleaseTool() const { WriteText(root_ / "go", "go"); }

  std::string Log() const { return ReadText(root_ / "bin" / "VELTRANE.LOG"); }

  // Esc on the run screen once it is shown: an interactive start without a
  // file name that the operator quits.
  Trigger QuitRunScreen() {
    return {[this] { return seen_.find("Command Keys") != std::string::npos; },
            [](pid_t, int terminal) { (void)!::write(terminal, "\x1b", 1); }};
  }

  // Runs the program with the parameters in cwd_, the pseudo-terminal raw;
  // waits for its end (at most two minutes, then it is killed).
  ChildRun Run(const std::vector<std::string>& parameters, std::vector<Trigger> triggers = {}) {
    ChildRun run;
    seen_.clear();
    std::vector<std::string> argvText = {exe_.string()};
    argvText.insert(argvText.end(), parameters.begin(), parameters.end());
    std::vector<char*> argv;
    for (auto& text : argvText) argv.push_back(text.data());
    argv.push_back(nullptr);
    const std::string path = std::string(VELTRANE_BINARY_DIR) + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
    const std::string cwd = cwd_.string();

    int terminal = -1;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, &size);
    if (pid == 0) {
      termios modes{};
      ::tcgetattr(STDIN_FILENO, &modes);
      ::cfmakeraw(&modes);
      ::tcsetattr(STDIN_FILENO, TCSANOW, &modes);
      ::setenv("VELTRANE_DRIVES", drives_.c_str(), 1);
      ::setenv("PATH", path.c_str(), 1);
      ::setenv("TERM", "xterm", 1);
      ::unsetenv("WCNODEID");
      for (const auto& [name, value] : childEnv_) ::setenv(name.c_str(), value.c_str(), 1);
      if (::chdir(cwd.c_str()) != 0) ::_exit(126);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    if (pid < 0) {
      ADD_FAILURE() << "forkpty failed";
      return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    std::vector<bool> done(triggers.size(), false);
    int status = 0;
    bool ended = false;
    while (!ended) {
      pollfd pfd{terminal, POLLIN, 0};
      if (::poll(&pfd, 1, 20) > 0) {
        char buf[4096];
        const ssize_t got = ::read(terminal, buf, sizeof buf);
        if (got > 0) run.output.append(buf, static_cast<size_t>(got));
        seen_ = run.output;
      }
      for (size_t i = 0; i < triggers.size(); ++i) {
        if (!done[i] && triggers[i].when()) {
          done[i] = true;
          triggers[i].then(pid, terminal);
        }
      }
      ended = ::waitpid(pid, &status, WNOHANG) == pid;
      if (!ended && std::chrono::steady_clock::now() > deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ADD_FAILURE() << "the program did not end";
        ended = true;
      }
    }
    for (;;) {  // what is left on the terminal
      pollfd pfd{terminal, POLLIN, 0};
      if (::poll(&pfd, 1, 50) <= 0) break;
      char buf[4096];
      const ssize_t got = ::read(terminal, buf, sizeof buf);
      if (got <= 0) break;
      run.output.append(buf, static_cast<size_t>(got));
    }
    ::close(terminal);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    return run;
  }

  // The record of a file in the board's database, when it has one.
  std::optional<wildcat::WildcatFileRecord> StoredRecord(const std::string& name) {
    std::optional<wildcat::WildcatFileRecord> out;
    if (isam::StartIsam(0, true, 0) != isam::IsamOk) {
      ADD_FAILURE() << "engine did not start";
      return out;
    }
    isam::FileBlock* fb = isam::OpenFileBlock("C:\\WC\\Allfiles", false, false, false, false);
    if (fb != nullptr && isam::AllocateSectionBuffer()) {
      int32_t ref = 0;
      if (isam::SearchKey(fb, 1, wildcat::PackFileName(name), ref) == isam::IsamOk) {
        std::vector<uint8_t> bytes(4000);
        size_t got = 0;
        if (isam::ReadVarRecord(fb, ref, bytes, got) == isam::IsamOk) {
          bytes.resize(got);
          out = wildcat::DecodeFileRecord(bytes);
        }
      }
      isam::FreeSectionBuffer();
    }
    if (fb != nullptr) isam::CloseFileBlock(fb);
    isam::StopIsam();
    return out;
  }

  fs::path root_;
  fs::path exe_;
  fs::path cwd_;
  std::string drives_;
  std::string seen_;  // what the running child has written to its terminal so far
  config::ConfigRecord config_;
  std::vector<std::pair<std::string, std::string>> childEnv_;  // set in the child's environment
};

}  // namespace entry_test

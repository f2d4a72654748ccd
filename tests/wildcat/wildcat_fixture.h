/*
 * Each board-file test gets its own host folder, reached only through drive T:. SetUp first saves
 * the config and the working directory, then builds and maps the folder, clears WCNODEID, resets
 * the globals and gives the caller link a sink that discards every message. TearDown closes the
 * ISAM engine, the MakeWild file, the log and the caller link before it resets and restores
 * anything, and only then deletes the folder. The helpers let a test set up a loaded board, open
 * and read back a log, and read or write host files by their name under the folder.
 */
#pragma once
// Common ground of the board-file tests: a drive T: on a fresh folder, the
// current directory inside it, and every process-global value the board
// readers touch reset before and after each test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/run_state.h"
#include "config/config_record.h"
#include "isam/engine.h"
#include "isam/region_lock.h"
#include "platform/dos_fs.h"
#include "status/caller_link.h"
#include "status/log_file.h"
#include "wildcat/demo/board_fixture.h"
#include "wildcat/isam_retry.h"
#include "wildcat/makewild_reader.h"
#include "wildcat/makewild_record.h"
#include "wildcat/wildcat_state.h"

namespace wildcat_test {

// Sets an environment variable for one test and puts the old value back.
class EnvVar {
 public:
  // The old value is taken at construction, before any Set. A variable that was unset is therefore
  // unset again on destruction, not left empty.
  explicit EnvVar(const char* name) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
  }
  ~EnvVar() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // Copies are removed, so exactly one object restores each variable.
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;
  void Set(const std::string& value) { ::setenv(name_, value.c_str(), 1); }
  void Unset() { ::unsetenv(name_); }

 private:
  // Only the pointer is kept, so the name must outlive the object; the fixture passes literals.
  const char* name_;
  std::optional<std::string> old_;
};

class WildcatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These are saved before anything changes them, because TearDown writes them back last.
    savedConfig_ = config::Config;
    savedCwd_ = std::filesystem::current_path();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    host_ = std::filesystem::path(::testing::TempDir()) /
            ("wildcat_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(::getpid()));
    // Clears what an earlier run left behind when it ended before its TearDown.
    std::filesystem::remove_all(host_);
    std::filesystem::create_directories(host_ / "WC");
    platform::SetDriveMap("T=" + host_.string());
    // A fatal failure here skips the test body; gtest still calls TearDown.
    ASSERT_EQ(platform::ChangeDirectory("T:\\WC"), platform::DosOk);
    // A WCNODEID set in the shell cannot pick the node; a test sets its own with wcnodeid_.Set.
    wcnodeid_.Unset();
    Reset();
    // DOOR.SYS names serial ports: the link sends nowhere and opens no device.
    status::SetCallerTestSink([](std::string_view) {});
  }

  // Files are closed before the folder holding them is removed.
  void TearDown() override {
    if (isam::TheEngine().started) isam::StopIsam();
    wildcat::CloseMakeWild();
    status::CloseLog();
    status::CloseCallerLink();
    status::ClearCallerTestSink();
    Reset();
    config::Config = savedConfig_;
    std::filesystem::current_path(savedCwd_);
    std::filesystem::remove_all(host_);
  }

  // Called from both SetUp and TearDown, so every test starts and leaves with these same values.
  static void Reset() {
    app::RunState = 0;
    app::RunMode = app::Interactive;
    config::Config.MakeWildPath = "";
    config::Config.LogFileName = "";
    wildcat::MakeWild = wildcat::MakeWildRecord{};
    wildcat::MakeWildFault.clear();
    wildcat::NodeNumber = 0;
    wildcat::BbsName.clear();
    wildcat::NodeOverride = 0;
    wildcat::AutoNodeTaken = false;
    status::CallerPort = 0;
    status::CallerGraphics = 2;
    wildcat::WildcatDuplicate = false;
    wildcat::WildcatDescription.clear();
    wildcat::LastIsamError = 0;
    wildcat::BusyRetries = 0;
    wildcat::SetRetryPause(nullptr);
    isam::SetLockRetryWait(nullptr);
  }

  // The board in T:\WC as the readers find it after ReadMakeWild.
  void UseBoard(const wildcat::MakeWildRecord& record) {
    wildcat::MakeWild = record;
    config::Config.MakeWildPath = "T:\\WC\\MakeWild.Dat";
    // The flag is OR-ed in, so RunState bits a test set earlier are kept.
    app::RunState |= app::WildcatConfigLoaded;
  }

  void OpenTestLog() {
    config::Config.LogFileName = "T:\\TEST.LOG";
    status::OpenLog();
  }
  // The log is closed before its text is read, so a test must call OpenTestLog again to log more.
  std::string LogText() {
    status::CloseLog();
    return HostText("TEST.LOG");
  }

  // The name is relative to host_: "TEST.LOG" is the file the DOS side sees as T:\TEST.LOG. A
  // missing file yields an empty string.
  std::string HostText(const std::string& name) const {
    std::ifstream in(host_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::vector<uint8_t> HostBytes(const std::string& name) const {
    std::string text = HostText(name);
    return std::vector<uint8_t>(text.begin(), text.end());
  }
  void WriteHost(const std::string& name, const std::string& bytes) const {
    // Parent folders are made first, so one call can place a file in a subfolder; an existing file
    // is truncated.
    std::filesystem::create_directories((host_ / name).parent_path());
    std::ofstream out(host_ / name, std::ios::binary);
    out << bytes;
  }

  std::filesystem::path host_;
  // These restore WCNODEID and PATH when the fixture is destroyed, which happens after TearDown.
  EnvVar wcnodeid_{"WCNODEID"};
  EnvVar path_{"PATH"};

 private:
  config::ConfigRecord savedConfig_;
  std::filesystem::path savedCwd_;
};

}  // namespace wildcat_test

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

#include "config/config_record.h"
#include "isam/engine.h"
#include "isam/region_lock.h"
#include "platform/dos_fs.h"
#include "state/node_state.h"
#include "state/run_state.h"
#include "status/caller_link.h"
#include "status/log_file.h"
#include "support/temp_drive.h"
#include "demo_board/board_fixture.h"
#include "wildcat/isam_retry.h"
#include "wildcat/makewild_reader.h"
#include "wildcat/makewild_record.h"

namespace wildcat_test {

// Sets an environment variable for one test and puts the old value back.
class EnvVar {
 public:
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
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;
  void Set(const std::string& value) { ::setenv(name_, value.c_str(), 1); }
  void Unset() { ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class WildcatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedConfig_ = config::Config;
    drive_.emplace("wildcat", std::vector<std::pair<char, std::string>>{{'T', ""}});
    host_ = drive_->Root();
    std::filesystem::create_directories(host_ / "WC");
    ASSERT_EQ(platform::ChangeDirectory("T:\\WC"), platform::DosOk);
    wcnodeid_.Unset();
    Reset();
    // DOOR.SYS names serial ports: the link sends nowhere and opens no device.
    status::SetCallerTestSink([](std::string_view) {});
  }

  void TearDown() override {
    if (isam::TheEngine().started) (void)isam::StopIsam();
    wildcat::CloseMakeWild();
    status::CloseLog();
    status::CloseCallerLink();
    status::ClearCallerTestSink();
    Reset();
    config::Config = savedConfig_;
    drive_.reset();
  }

  static void Reset() {
    state::ResetRunValues();
    config::Config.MakeWildPath = "";
    config::Config.LogFileName = "";
    wildcat::MakeWild = wildcat::MakeWildRecord{};
    wildcat::MakeWildFault.clear();
    status::CallerPort = 0;
    status::CallerGraphics = 2;
    wildcat::ClearLastIsamError();
    wildcat::BusyRetries = 0;
    wildcat::SetRetryPause(nullptr);
    isam::SetLockRetryWait(nullptr);
  }

  // The board in T:\WC as the readers find it after ReadMakeWild.
  void UseBoard(const wildcat::MakeWildRecord& record) {
    wildcat::MakeWild = record;
    config::Config.MakeWildPath = "T:\\WC\\MakeWild.Dat";
    state::SetRunState(state::WildcatConfigLoaded);
  }

  void OpenTestLog() {
    config::Config.LogFileName = "T:\\TEST.LOG";
    status::OpenLog();
  }
  std::string LogText() {
    status::CloseLog();
    return HostText("TEST.LOG");
  }

  std::string HostText(const std::string& name) const {
    std::ifstream in(host_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::vector<uint8_t> HostBytes(const std::string& name) const {
    std::string text = HostText(name);
    return std::vector<uint8_t>(text.begin(), text.end());
  }
  void WriteHost(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories((host_ / name).parent_path());
    std::ofstream out(host_ / name, std::ios::binary);
    out << bytes;
  }

  std::optional<test_support::TempDrive> drive_;
  std::filesystem::path host_;
  EnvVar wcnodeid_{"WCNODEID"};
  EnvVar path_{"PATH"};

 private:
  config::ConfigRecord savedConfig_;
};

}  // namespace wildcat_test

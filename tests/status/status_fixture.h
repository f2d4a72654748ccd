#pragma once
// Common ground of the status tests: every process-global value the status
// code reads is reset, a drive T: is mapped onto a fresh folder, and the
// clock is pinned.
#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/run_state.h"
#include "config/config_record.h"
#include "config/utility_startup.h"
#include "platform/clock.h"
#include "platform/dos_fs.h"
#include "platform/screen.h"
#include "status/caller_link.h"
#include "status/log_file.h"
#include "status/statistics.h"
#include "status/status_screen.h"
#include "wildcat/wildcat_state.h"

namespace status_test {

// Unix seconds of a local date and time, for platform::SetTestNow.
inline int64_t LocalUnix(int year, int month, int day, int hour, int minute, int second) {
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  parts.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&parts));
}

class StatusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedConfig_ = config::Config;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    hostDir_ = std::filesystem::path(::testing::TempDir()) /
               ("status_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
                std::to_string(::getpid()));
    std::filesystem::remove_all(hostDir_);
    std::filesystem::create_directories(hostDir_);
    platform::SetDriveMap("T=" + hostDir_.string());

    app::RunState = 0;
    app::RunOptions = 0;
    app::TopFileName.clear();
    app::OriginalExtension.clear();
    app::TargetExtension.clear();
    status::LastIOResult = 0;
    status::FilesProcessed = 0;
    status::BytesBefore = 0;
    status::BytesAfter = 0;
    status::ExternalSeconds = 0;
    status::LastStatusText.clear();
    status::PreviousStep = 0;
    status::CallerGraphics = 2;
    status::CallerPort = 0;
    wildcat::NodeNumber = 0;
    wildcat::BbsName.clear();
    config::Config.LogFileName = "";
    config::Config.MakeWildPath = "";
    config::Config.ScanCommand.Program = "SCAN.EXE";

    platform::SetTestNow(LocalUnix(1992, 12, 9, 19, 45, 0));
    platform::SetTestTicks(100000);
    config::RunStopwatch.Start(platform::TicksPerDay);
    sent_.clear();
    status::SetCallerTestSink([this](std::string_view bytes) { sent_ += bytes; });
  }

  void TearDown() override {
    status::CloseLog();
    status::ClearCallerTestSink();
    platform::ClearTestNow();
    platform::ClearTestTicks();
    config::Config = savedConfig_;
    app::RunState = 0;
    app::RunOptions = 0;
    std::filesystem::remove_all(hostDir_);
  }

  std::string HostText(const std::string& name) const {
    std::ifstream in(hostDir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void WriteHost(const std::string& name, const std::string& text) const {
    std::ofstream out(hostDir_ / name, std::ios::binary);
    out << text;
  }
  // Lets the run stopwatch show a number of seconds.
  static void AdvanceSeconds(int32_t seconds) {
    platform::SetTestTicks(100000 + platform::SecondsToTicks(seconds));
  }

  std::filesystem::path hostDir_;
  std::string sent_;  // everything sent to the caller
  config::ConfigRecord savedConfig_;
};

}  // namespace status_test

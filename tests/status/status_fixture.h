/*
 * Base fixture of the status tests. SetUp copies Config, maps T: to a fresh host folder, resets
 * the status globals, pins the clock and the tick count, starts the run stopwatch and routes
 * caller output into sent_. TearDown closes the log, unhooks the sink and the test clock, restores
 * Config and only then drops the drive. Derived fixtures call StatusTest::SetUp first and may
 * install their own sink afterwards.
 */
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
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/config_record.h"
#include "config/utility_startup.h"
#include "platform/clock.h"
#include "platform/dos_fs.h"
#include "platform/screen.h"
#include "state/node_state.h"
#include "state/pipeline_state.h"
#include "state/run_state.h"
#include "state/start_state.h"
#include "status/caller_link.h"
#include "status/log_file.h"
#include "status/statistics.h"
#include "status/status_screen.h"
#include "support/local_time.h"
#include "support/temp_drive.h"

namespace status_test {

using test_support::LocalUnix;

class StatusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Config is copied first so that every change a test makes is undone in TearDown.
    savedConfig_ = config::Config;
    drive_.emplace("status", std::vector<std::pair<char, std::string>>{{'T', ""}});
    hostDir_ = drive_->Root();
    status::ResetStatistics();
    status::SetLastStatusText({});
    status::PreviousStep = status::Step::Message;
    status::CallerGraphics = 2;
    status::CallerPort = 0;
    config::Config.LogFileName = "";
    config::Config.MakeWildPath = "";
    config::Config.ScanCommand.Program = "SCAN.EXE";

    // The header and date tests expect this moment, 9 December 1992 19:45 local time; the ticks
    // start at 100000, the base AdvanceSeconds counts from.
    platform::SetTestNow(LocalUnix(1992, 12, 9, 19, 45, 0));
    platform::SetTestTicks(100000);
    // The stopwatch starts at tick 100000, so elapsed time stays zero until AdvanceSeconds moves
    // the ticks.
    state::StartRunStopwatch();
    sent_.clear();
    status::SetCallerTestSink([this](std::string_view bytes) { sent_ += bytes; });
  }

  void TearDown() override {
    // CloseLog runs before drive_ is reset, so buffered lines are written while the folder still
    // exists.
    status::CloseLog();
    status::ClearCallerTestSink();
    platform::ClearTestNow();
    platform::ClearTestTicks();
    config::Config = savedConfig_;
    drive_.reset();
  }

  // Reads a host file as raw bytes with CR LF kept; a file that is missing gives an empty string.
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
    // Sets the ticks from the fixed base rather than adding to them, so calls do not add up: two
    // calls of 5 leave 5 seconds.
    platform::SetTestTicks(100000 + platform::SecondsToTicks(seconds));
  }

  std::optional<test_support::TempDrive> drive_;
  std::filesystem::path hostDir_;
  std::string sent_;  // everything sent to the caller
  config::ConfigRecord savedConfig_;
};

}  // namespace status_test

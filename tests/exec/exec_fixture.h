#pragma once
// Common ground of the runner tests: a fresh folder mapped as drive T:, the
// log open on T:\RUN.LOG, a cleared console, and helpers that write small
// programs (shell scripts) into the folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "config/config_record.h"
#include "exec/run_program.h"
#include "platform/dos_fs.h"
#include "platform/screen.h"
#include "state/run_state.h"
#include "status/log_file.h"
#include "status/statistics.h"
#include "status/status_screen.h"
#include "support/temp_drive.h"

namespace exec_test {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class ExecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedConfig_ = config::Config;
    drive_.emplace("exec", std::vector<std::pair<char, std::string>>{{'T', ""}});
    dir_ = drive_->Root();
    status::ResetStatistics();
    status::SetLastStatusText({});
    status::PreviousStep = status::Step::Message;
    exec::ResetProgramNotFound();
    config::Config.LogFileName = "T:\\RUN.LOG";
    status::OpenLog();
    platform::Console().Clear();
  }

  void TearDown() override {
    status::CloseLog();
    config::Config = savedConfig_;
    drive_.reset();
  }

  // Writes an executable shell script at a path below the folder.
  std::string Script(const std::string& name, const std::string& body) const {
    return Executable(name, "#!/bin/sh\n" + body);
  }
  std::string Executable(const std::string& name, const std::string& content) const {
    const auto path = dir_ / name;
    std::filesystem::create_directories(path.parent_path());
    {
      std::ofstream out(path, std::ios::binary);
      out << content;
    }
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path.string();
  }
  void WriteFile(const std::string& name, const std::string& text) const {
    const auto path = dir_ / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The log as written so far (closing it writes out its buffer).
  std::string LogText() {
    status::CloseLog();
    const std::string text = ReadFile("RUN.LOG");
    status::OpenLog();
    return text;
  }
  std::string Host(const std::string& relative) const { return (dir_ / relative).string(); }

  std::optional<test_support::TempDrive> drive_;
  std::filesystem::path dir_;
  config::ConfigRecord savedConfig_;
};

}  // namespace exec_test

#pragma once
// Common ground of the step tests: drive T: holds the uploads (T:\UP) and the
// companion lists, drive W: is the work drive, the real front-ends are found
// along PATH, the log is open on T:\VELTRANE.LOG and the process-global
// values the steps touch are reset.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/upload_budget.h"
#include "config/config_record.h"
#include "config/utility_startup.h"
#include "exec/run_program.h"
#include "platform/clock.h"
#include "platform/dos_fs.h"
#include "state/node_state.h"
#include "state/pipeline_state.h"
#include "state/run_state.h"
#include "state/start_state.h"
#include "status/log_file.h"
#include "status/statistics.h"
#include "status/status_screen.h"

namespace steps_test {

namespace fs = std::filesystem;

// The scanner's test signature, kept encoded in the signature file so that no
// scanner on the machine flags the sources.
inline std::string TestVirusText() {
  std::ifstream in(std::string(VELTRANE_SOURCE_DIR) + "/tools/signatures/scan.ndb");
  std::string line;
  std::getline(in, line);
  std::string hex = line.substr(line.rfind(':') + 1);
  std::string text;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    text.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return text;
}

// A ZIP archive of stored members written byte by byte, for member names no
// archiver would write (climbing out with "..", absolute paths).
inline void WriteStoredZip(const std::filesystem::path& file,
                           const std::vector<std::pair<std::string, std::string>>& members) {
  auto crc32 = [](const std::string& data) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char ch : data) {
      crc ^= ch;
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
  };
  std::string out;
  std::string central;
  auto put = [](std::string& to, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) to.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  for (const auto& [name, data] : members) {
    const auto offset = static_cast<uint32_t>(out.size());
    const uint32_t crc = crc32(data);
    const auto size = static_cast<uint32_t>(data.size());
    const auto nameLength = static_cast<uint32_t>(name.size());
    put(out, 0x04034b50u, 4), put(out, 20, 2), put(out, 0, 2), put(out, 0, 2), put(out, 0, 2), put(out, 0x21, 2);
    put(out, crc, 4), put(out, size, 4), put(out, size, 4), put(out, nameLength, 2), put(out, 0, 2);
    out += name + data;
    put(central, 0x02014b50u, 4), put(central, 20, 2), put(central, 20, 2), put(central, 0, 2), put(central, 0, 2);
    put(central, 0, 2), put(central, 0x21, 2), put(central, crc, 4), put(central, size, 4), put(central, size, 4);
    put(central, nameLength, 2), put(central, 0, 2), put(central, 0, 2), put(central, 0, 2), put(central, 0, 2);
    put(central, 0, 4), put(central, offset, 4);
    central += name;
  }
  const auto centralOffset = static_cast<uint32_t>(out.size());
  const auto count = static_cast<uint32_t>(members.size());
  out += central;
  put(out, 0x06054b50u, 4), put(out, 0, 2), put(out, 0, 2), put(out, count, 2), put(out, count, 2);
  put(out, static_cast<uint32_t>(central.size()), 4), put(out, centralOffset, 4), put(out, 0, 2);
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << out;
}

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class StepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedConfig_ = config::Config;
    // A test elsewhere may have left the process in a folder it removed.
    std::error_code ec;
    savedCwd_ = fs::current_path(ec);
    if (ec) savedCwd_ = fs::temp_directory_path();
    if (const char* path = std::getenv("PATH")) savedPath_ = path;
    ::unsetenv("VELTRANE_SIGNATURES");

    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    host_ = fs::path(::testing::TempDir()) /
            ("steps_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(::getpid()));
    fs::remove_all(host_);
    for (const char* sub : {"t/UP", "w", "src"}) fs::create_directories(host_ / sub);
    host_ = fs::canonical(host_);
    // The staging folder first, for the tools a test writes; then the
    // front-ends beside the program.
    ::setenv("PATH", ((host_ / "src").string() + ":" + VELTRANE_BINARY_DIR + ":" + savedPath_).c_str(), 1);
    platform::SetDriveMap("T=" + (host_ / "t").string() + ";W=" + (host_ / "w").string());
    Reset();
    ASSERT_EQ(platform::ChangeDirectory("T:\\"), platform::DosOk);
    state::SetStartDirectory("T:\\");

    config::ConfigRecord& c = config::Config;
    c.WorkDrive = 'W';
    c.DefaultMethod = config::MethodZip;
    c.TimeStampOption = config::TimeStamp::Keep;
    c.SelectiveScan = false;
    c.LogFileName = "T:\\VELTRANE.LOG";
    c.AddListFileName = "T:\\VELTRANE.ADD";
    c.DelListFileName = "T:\\VELTRANE.DEL";
    c.CommentFileName = "T:\\VELTRANE.CMT";
    c.DidListFileName = "T:\\VELTRANE.DID";
    c.MakeWildPath = "T:\\WC\\MAKEWILD.DAT";
    state::SetNodeNumber(1);
    status::OpenLog();
  }

  void TearDown() override {
    status::CloseLog();
    platform::ClearTestNow();
    config::Config = savedConfig_;
    Reset();
    std::error_code ec;
    fs::current_path(savedCwd_, ec);
    ::setenv("PATH", savedPath_.c_str(), 1);
    ::unsetenv("VELTRANE_SIGNATURES");
    fs::remove_all(host_);
  }

  static void Reset() {
    state::ClearRunState(state::AllBits);
    state::SetRunMode(state::RunModeValue::Interactive);
    state::SetRunResult(state::NothingFailed);
    state::SetNestingLevel(0);
    app::Budget = app::UploadBudget{};
    state::SetDeferredToEvent(false);
    status::SetLastStatusText({});
    status::ResetStatistics();
    state::SetNodeNumber(0);
    exec::ResetProgramNotFound();
  }

  // Host path of a DOS path on T: or W:.
  fs::path Host(const std::string& dos) const {
    std::string rest = dos.substr(3);
    for (char& c : rest)
      if (c == '\\') c = '/';
    return host_ / (dos[0] == 'W' ? "w" : "t") / rest;
  }

  static void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
  }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // A file by its DOS path, its letters matched ignoring case as DOS does.
  static std::string ReadDos(const std::string& dos) {
    std::string host;
    if (platform::DosToHost(dos, host) != platform::DosOk) return "";
    return Read(host);
  }
  std::string LogText() {
    status::CloseLog();
    std::string text = Read(Host("T:\\VELTRANE.LOG"));
    status::OpenLog();
    return text;
  }

  // A host command line run quietly in a folder; its exit code.
  static int Shell(const fs::path& dir, const std::string& command) {
    const std::string line = "cd '" + dir.string() + "' && " + command + " >/dev/null 2>&1";
    const int rc = std::system(line.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  // The lines a host command prints.
  static std::vector<std::string> Lines(const std::string& command) {
    std::vector<std::string> lines;
    FILE* p = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (p == nullptr) return lines;
    char buf[1024];
    while (std::fgets(buf, sizeof buf, p) != nullptr) {
      std::string n(buf);
      while (!n.empty() && (n.back() == '\n' || n.back() == '\r')) n.pop_back();
      lines.push_back(n);
    }
    ::pclose(p);
    return lines;
  }

  // A file in the staging folder (host_/src); sub-paths make subfolders.
  fs::path Source(const std::string& name, const std::string& text) const {
    const fs::path file = host_ / "src" / name;
    Write(file, text);
    return file;
  }
  // An archive of staged files made by the host's own archiver.
  void Pack(const std::string& tool, const fs::path& dest, const std::vector<std::string>& names) const {
    std::string cmd = tool + " '" + dest.string() + "'";
    for (const auto& n : names) cmd += " '" + n + "'";
    fs::create_directories(dest.parent_path());
    ASSERT_EQ(Shell(host_ / "src", cmd), 0) << cmd;
  }
  void Zip(const fs::path& dest, const std::vector<std::string>& names) const { Pack("zip -q -X", dest, names); }
  static std::vector<std::string> ZipMembers(const fs::path& zip) { return Lines("unzip -Z1 '" + zip.string() + "'"); }

  // A small program (shell script) in the staging folder, for tools whose
  // verdict a test must choose.
  std::string Tool(const std::string& name, const std::string& body) const {
    const fs::path file = host_ / "src" / name;
    Write(file, "#!/bin/sh\n" + body);
    fs::permissions(file, fs::perms::owner_all);
    return file.string();
  }

  // Entries left on the work drive.
  size_t WorkDriveEntries() const {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(host_ / "w")) ++n;
    return n;
  }

  fs::path host_;
  fs::path savedCwd_;
  std::string savedPath_;
  config::ConfigRecord savedConfig_;
};

}  // namespace steps_test

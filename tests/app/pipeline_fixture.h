#pragma once
// Common ground of the pipeline tests: drive T: holds the board (T:\WC, its
// uploads in T:\WC\FILES\UPLOADS) and the companion files, drive W: is the
// work drive, the real front-ends are found along PATH, the log is open and
// every process-global value the pipeline touches is reset.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/upload_budget.h"
#include "config/config_record.h"
#include "exec/run_program.h"
#include "isam/engine.h"
#include "platform/clock.h"
#include "platform/dos_fs.h"
#include "state/node_state.h"
#include "state/pipeline_state.h"
#include "state/run_state.h"
#include "status/log_file.h"
#include "status/statistics.h"
#include "status/status_screen.h"
#include "wildcat/demo/board_fixture.h"
#include "wildcat/isam_retry.h"
#include "wildcat/makewild_reader.h"

namespace pipeline_test {

namespace fs = std::filesystem;

inline constexpr const char* Uploads = "T:\\WC\\FILES\\UPLOADS";

// Unix seconds of a local date and time.
inline int64_t LocalUnix(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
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

// The text of the test signature the scanner knows (kept encoded in the
// signature file so that no scanner on the machine flags the sources).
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

// Runs a host command line quietly in a folder; its exit code.
inline int Shell(const fs::path& dir, const std::string& command) {
  std::string line = "cd '" + dir.string() + "' && " + command + " >/dev/null 2>&1";
  int rc = std::system(line.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// A zip file with stored members under any names at all (names no packer
// would write: "../" steps, shell characters), built byte by byte.
inline std::string StoredZip(const std::vector<std::pair<std::string, std::string>>& members) {
  auto crc32 = [](const std::string& data) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char ch : data) {
      crc ^= ch;
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
  };
  auto put16 = [](std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
  };
  auto put32 = [&](std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
  };
  const uint32_t dosTime = 0x6000, dosDate = 0x1A21;  // 1 January 1993, 12:00
  std::string out;
  std::string central;
  for (const auto& [name, data] : members) {
    const uint32_t offset = static_cast<uint32_t>(out.size());
    const uint32_t crc = crc32(data);
    const uint32_t size = static_cast<uint32_t>(data.size());
    const uint32_t nameSize = static_cast<uint32_t>(name.size());
    put32(out, 0x04034b50);
    put16(out, 10); put16(out, 0); put16(out, 0); put16(out, dosTime); put16(out, dosDate);
    put32(out, crc); put32(out, size); put32(out, size);
    put16(out, nameSize); put16(out, 0);
    out += name;
    out += data;
    put32(central, 0x02014b50);
    put16(central, 20); put16(central, 10); put16(central, 0); put16(central, 0);
    put16(central, dosTime); put16(central, dosDate);
    put32(central, crc); put32(central, size); put32(central, size);
    put16(central, nameSize); put16(central, 0); put16(central, 0); put16(central, 0); put16(central, 0);
    put32(central, 0); put32(central, offset);
    central += name;
  }
  const uint32_t centralOffset = static_cast<uint32_t>(out.size());
  out += central;
  put32(out, 0x06054b50);
  put16(out, 0); put16(out, 0);
  put16(out, static_cast<uint32_t>(members.size())); put16(out, static_cast<uint32_t>(members.size()));
  put32(out, static_cast<uint32_t>(central.size())); put32(out, centralOffset);
  put16(out, 0);
  return out;
}

class PipelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedConfig_ = config::Config;
    // An earlier test may have left the process in a folder it removed.
    std::error_code ec;
    savedCwd_ = fs::current_path(ec);
    if (ec) savedCwd_ = fs::path(::testing::TempDir());
    if (const char* path = std::getenv("PATH")) savedPath_ = path;
    ::setenv("PATH", (std::string(VELTRANE_BINARY_DIR) + ":" + savedPath_).c_str(), 1);

    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Parameterised names hold '/': one folder, not a tree, per test.
    std::string name = "pipe_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
                       std::to_string(::getpid());
    for (char& ch : name)
      if (ch == '/') ch = '_';
    host_ = fs::path(::testing::TempDir()) / name;
    fs::remove_all(host_);
    fs::create_directories(host_ / "t");
    fs::create_directories(host_ / "w");
    fs::create_directories(host_ / "src");
    host_ = fs::canonical(host_);
    platform::SetDriveMap("T=" + (host_ / "t").string() + ";W=" + (host_ / "w").string());
    ResetGlobals();
    ASSERT_EQ(platform::ChangeDirectory("T:\\"), platform::DosOk);

    config::ConfigRecord& c = config::Config;
    c.WorkDrive = 'W';
    c.LogFileName = "T:\\VELTRANE.LOG";
    c.AddListFileName = "T:\\VELTRANE.ADD";
    c.DelListFileName = "T:\\VELTRANE.DEL";
    c.NotListFileName = "T:\\VELTRANE.NOT";
    c.BadListFileName = "T:\\VELTRANE.BAD";
    c.CommentFileName = "T:\\VELTRANE.CMT";
    c.DidListFileName = "T:\\VELTRANE.DID";
    c.RelocatePath = "T:\\BAD";
    c.DefaultMethod = config::MethodZip;
    c.TimeStampOption = config::TimeStamp::Keep;
    c.RejectBasis = config::Reject::None;  // no age or date test
    c.FailedDisposition = config::Disposition::None;
    c.SelectiveScan = false;
    c.ExcludeRecompress = false;
    c.CompressNonCompressed = false;
    c.WriteActivityLog = false;
    c.MakeWildPath = "";
    state::SetFileListName("T:\\VELTRANE.LST");
    status::OpenLog();
    platform::SetTestNow(LocalUnix(1993, 3, 1, 10, 0, 0));
  }

  void TearDown() override {
    if (isam::TheEngine().started) (void)isam::StopIsam();
    wildcat::CloseMakeWild();
    status::CloseLog();
    platform::ClearTestNow();
    config::Config = savedConfig_;
    ResetGlobals();
    std::error_code ec;
    fs::current_path(savedCwd_, ec);
    if (ec) fs::current_path(fs::path(::testing::TempDir()), ec);
    ::setenv("PATH", savedPath_.c_str(), 1);
    fs::remove_all(host_);
  }

  static void ResetGlobals() {
    state::ClearRunState(state::AllBits);
    state::ClearRunOption(state::AllBits);
    state::SetRunMode(state::RunModeValue::Interactive);
    state::SetRunResult(state::NothingFailed);
    state::SetNestingLevel(0);
    state::SetNestingLimitHit(false);
    app::Budget = app::UploadBudget{};
    state::SetMaxNestingLevel(8);
    state::SetDeferredToEvent(false);
    state::SetTopFileName({});
    state::SetOriginalExtension({});
    state::SetTargetExtension({});
    state::SetFileListName({});
    status::ResetStatistics();
    status::SetLastStatusText({});
    wildcat::MakeWild = wildcat::MakeWildRecord{};
    wildcat::MakeWildFault.clear();
    state::SetNodeNumber(0);
    wildcat::ClearLastIsamError();
    exec::ResetProgramNotFound();
  }

  // The demonstration board in T:\WC with extra records, read as at start.
  void MakeBoard(const std::vector<wildcat::WildcatFileRecord>& extra = {}) {
    wildcat::demo::BoardSpec boardLayout = wildcat::demo::DemoBoard("T:\\WC");
    for (const auto& r : extra) boardLayout.files.push_back(r);
    ASSERT_EQ(wildcat::demo::MakeBoard("T:\\WC", boardLayout), 0);
    ASSERT_EQ(platform::ChangeDirectory("T:\\WC"), platform::DosOk);
    wildcat::ReadMakeWild();
    ASSERT_TRUE(state::HasState(state::WildcatConfigLoaded));
  }
  // Just the uploads folder, no board.
  void MakeUploads() { fs::create_directories(Host(Uploads)); }

  // Host path of a DOS path on T: or W:.
  fs::path Host(const std::string& dos) const {
    std::string rest = dos.substr(3);
    for (char& c : rest)
      if (c == '\\') c = '/';
    return host_ / (dos[0] == 'W' ? "w" : "t") / rest;
  }
  static std::string Upload(const std::string& name) { return std::string(Uploads) + "\\" + name; }

  void Write(const fs::path& file, const std::string& text) const {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
  }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string LogText() {
    status::CloseLog();
    std::string text = Read(Host("T:\\VELTRANE.LOG"));
    status::OpenLog();
    return text;
  }
  static bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }

  // A source file in the staging folder with a fixed modification time.
  fs::path Source(const std::string& name, const std::string& text, int64_t unixTime = 0) const {
    fs::path file = host_ / "src" / name;
    Write(file, text);
    if (unixTime != 0) Touch(file, unixTime);
    return file;
  }
  static void Touch(const fs::path& file, int64_t unixTime) {
    fs::last_write_time(file, fs::file_time_type::clock::now() +
                                  std::chrono::seconds(unixTime - static_cast<int64_t>(std::time(nullptr))));
  }
  // A zip of staged files (names in the staging folder), written to dest.
  void Zip(const fs::path& dest, const std::vector<std::string>& names) const {
    std::string cmd = "zip -q -X '" + dest.string() + "'";
    for (const auto& n : names) cmd += " '" + n + "'";
    fs::create_directories(dest.parent_path());
    ASSERT_EQ(Shell(host_ / "src", cmd), 0) << cmd;
  }
  void Arj(const fs::path& dest, const std::vector<std::string>& names) const {
    std::string cmd = "arj a -y '" + dest.string() + "'";
    for (const auto& n : names) cmd += " '" + n + "'";
    fs::create_directories(dest.parent_path());
    ASSERT_EQ(Shell(host_ / "src", cmd), 0) << cmd;
  }
  // Member names of an archive on the host, by the listing tools.
  static std::vector<std::string> ZipMembers(const fs::path& zip) {
    std::vector<std::string> names;
    std::string line = "unzip -Z1 '" + zip.string() + "' 2>/dev/null";
    FILE* p = ::popen(line.c_str(), "r");
    if (p == nullptr) return names;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p) != nullptr) {
      std::string n(buf);
      while (!n.empty() && (n.back() == '\n' || n.back() == '\r')) n.pop_back();
      names.push_back(n);
    }
    ::pclose(p);
    return names;
  }
  // Entries left on the work drive (should be none after each file).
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

}  // namespace pipeline_test

#pragma once
// Common ground of the pipeline and step tests: drive T: holds the uploads,
// the board and the companion files, drive W: is the work drive, files to be
// packed are staged in a host folder beside them, the real front-ends are
// found along PATH, the log is open on T:\VELTRANE.LOG and every
// process-global value the steps touch is reset before and after.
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
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/upload_budget.h"
#include "config/config_record.h"
#include "exec/run_program.h"
#include "isam/engine.h"
#include "platform/clock.h"
#include "platform/dos_fs.h"
#include "state/run_state.h"
#include "status/log_file.h"
#include "status/statistics.h"
#include "status/status_screen.h"
#include "support/local_time.h"
#include "support/temp_drive.h"
#include "wildcat/isam_retry.h"
#include "wildcat/makewild_reader.h"
#include "wildcat/makewild_record.h"

namespace app_test {

namespace fs = std::filesystem;

using test_support::LocalUnix;

// The text of the test signature the scanner knows (kept encoded in the
// signature file so that no scanner on the machine flags the sources).
inline std::string TestVirusText() {
  std::ifstream in(std::string(VELTRANE_SOURCE_DIR) + "/frontends/signatures/scan.ndb");
  std::string line;
  std::getline(in, line);
  std::string hex = line.substr(line.rfind(':') + 1);
  std::string text;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    text.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return text;
}

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A host command line run quietly in a folder; its exit code.
inline int Shell(const fs::path& dir, const std::string& command) {
  const std::string line = "cd '" + dir.string() + "' && " + command + " >/dev/null 2>&1";
  const int rc = std::system(line.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// The lines a host command prints.
inline std::vector<std::string> Lines(const std::string& command) {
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

// A zip file with stored members under any names at all (names no packer
// would write: "../" steps, absolute paths, shell characters), built byte by
// byte; every member dated 1 January 1993, 12:00.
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
  const uint32_t dosTime = 0x6000, dosDate = 0x1A21;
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

class BoardTest : public ::testing::Test {
 protected:
  // stagingOnPath: tools a test writes into the staging folder are found
  // before the real front-ends.
  void SetUpBoard(bool stagingOnPath) {
    savedConfig_ = config::Config;
    drive_.emplace("app", std::vector<std::pair<char, std::string>>{{'T', "t"}, {'W', "w"}});
    host_ = drive_->Root();
    fs::create_directories(host_ / "src");
    drive_->PrependToPath(VELTRANE_BINARY_DIR);
    if (stagingOnPath) drive_->PrependToPath(host_ / "src");
    ResetGlobals();
    ASSERT_EQ(platform::ChangeDirectory("T:\\"), platform::DosOk);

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
  }

  void TearDown() override {
    if (isam::TheEngine().started) (void)isam::StopIsam();
    wildcat::CloseMakeWild();
    status::CloseLog();
    platform::ClearTestNow();
    config::Config = savedConfig_;
    ResetGlobals();
    drive_.reset();
  }

  static void ResetGlobals() {
    state::ResetRunValues();
    app::Budget = app::UploadBudget{};
    status::ResetStatistics();
    status::SetLastStatusText({});
    wildcat::MakeWild = wildcat::MakeWildRecord{};
    wildcat::MakeWildFault.clear();
    wildcat::ClearLastIsamError();
    exec::ResetProgramNotFound();
  }

  // Host path of a DOS path on T: or W:.
  fs::path Host(const std::string& dos) const { return drive_->Host(dos); }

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

  // A file in the staging folder (sub-paths make subfolders), with a fixed
  // modification time when one is given.
  fs::path Source(const std::string& name, const std::string& text, int64_t unixTime = 0) const {
    const fs::path file = host_ / "src" / name;
    Write(file, text);
    if (unixTime != 0) Touch(file, unixTime);
    return file;
  }
  static void Touch(const fs::path& file, int64_t unixTime) {
    fs::last_write_time(file, fs::file_time_type::clock::now() +
                                  std::chrono::seconds(unixTime - static_cast<int64_t>(std::time(nullptr))));
  }
  // An archive of staged files made by the host's own archiver.
  void Pack(const std::string& tool, const fs::path& dest, const std::vector<std::string>& names) const {
    std::string cmd = tool + " '" + dest.string() + "'";
    for (const auto& n : names) cmd += " '" + n + "'";
    fs::create_directories(dest.parent_path());
    ASSERT_EQ(Shell(host_ / "src", cmd), 0) << cmd;
  }
  void Zip(const fs::path& dest, const std::vector<std::string>& names) const { Pack("zip -q -X", dest, names); }
  void Arj(const fs::path& dest, const std::vector<std::string>& names) const { Pack("arj a -y", dest, names); }
  static std::vector<std::string> ZipMembers(const fs::path& zip) { return Lines("unzip -Z1 '" + zip.string() + "'"); }

  // A small program (shell script) in the staging folder, for tools whose
  // verdict a test must choose.
  std::string Tool(const std::string& name, const std::string& body) const {
    const fs::path file = host_ / "src" / name;
    Write(file, "#!/bin/sh\n" + body);
    fs::permissions(file, fs::perms::owner_all);
    return file.string();
  }

  // Entries left on the work drive (none after each file).
  size_t WorkDriveEntries() const {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(host_ / "w")) ++n;
    return n;
  }

  std::optional<test_support::TempDrive> drive_;
  fs::path host_;  // the drive's host folder: t/ (T:), w/ (W:), src/ (staging)
  config::ConfigRecord savedConfig_;
};

}  // namespace app_test

// The virus scanner front-end, run as the board runs it, over real files
// and the project's own signature file (or the system's, where present).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/lib/run_tool.h"
#include "frontends/lib/scan_engine.h"
#include "frontends/lib/scan_limits.h"
#include "frontends/lib/scan_report.h"

namespace fs = std::filesystem;

namespace {

const std::string kScan = std::string(VELTRANE_BINARY_DIR) + "/SCAN.EXE";

// The test file's text comes from the signature file itself, so no source
// file of the project holds it in the clear.
std::string TestVirusText() {
  std::ifstream in(std::string(VELTRANE_SOURCE_DIR) + "/frontends/signatures/scan.ndb");
  std::string line;
  std::getline(in, line);
  std::string hex = line.substr(line.rfind(':') + 1);
  std::string text;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    text.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return text;
}

std::vector<std::string> ReadLines(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    EXPECT_TRUE(!line.empty() && line.back() == '\r') << "line without CR LF: " << line;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Lines the board takes as findings: "  Found" within their first 80 characters.
std::vector<size_t> FindingLines(const std::vector<std::string>& lines) {
  std::vector<size_t> found;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].substr(0, 80).find("  Found") != std::string::npos) found.push_back(i);
  }
  return found;
}

class ScanFrontEnd : public testing::Test {
 protected:
  void SetUp() override {
    unsetenv(toolkit::kSignaturesVariable);
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(testing::TempDir()) /
           (std::string("scan_") + info->name() + "_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    report_ = dir_ / "VELTRANE.RPT";
  }
  void TearDown() override {
    unsetenv(toolkit::kSignaturesVariable);
    fs::remove_all(dir_);
  }

  void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  // The board's default line: TARGET /NOMEM /NOPAUSE /SUB /REPORT FILE.
  int Scan(const std::string& target, bool sub = true) {
    std::vector<std::string> argv{kScan, target, "/NOMEM", "/NOPAUSE"};
    if (sub) argv.push_back("/SUB");
    argv.push_back("/REPORT");
    argv.push_back(report_.string());
    output_.clear();
    toolkit::ToolOptions options;
    options.output = &output_;
    return toolkit::RunTool(argv, options);
  }

  fs::path dir_;
  fs::path report_;
  std::string output_;
};

TEST_F(ScanFrontEnd, CleanFolderAndFileGiveCodeZeroAndNoFinding) {
  Write(dir_ / "work" / "README.TXT", "hello\r\n");
  Write(dir_ / "work" / "SUB" / "PROG.COM", std::string(200, '\x90'));
  Write(dir_ / "work" / "noext", "x");

  EXPECT_EQ(Scan((dir_ / "work").string() + "/*.*"), 0) << output_;
  std::vector<std::string> lines = ReadLines(report_);
  EXPECT_TRUE(FindingLines(lines).empty());
  // "*.*" takes names without a dot too, and /SUB the subfolder.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "3 file(s) scanned, 0 virus(es) found.");

  EXPECT_EQ(Scan((dir_ / "work" / "README.TXT").string()), 0) << output_;
  EXPECT_TRUE(FindingLines(ReadLines(report_)).empty());

  // An empty work folder is clean as well.
  fs::create_directories(dir_ / "empty");
  EXPECT_EQ(Scan((dir_ / "empty").string() + "/*.*"), 0) << output_;
}

// The sysop reads on the status window which scanner ran with which
// signatures: clamd, or clamscan loading a whole database at every call.
TEST_F(ScanFrontEnd, OutputNamesTheScannerAndItsSignatures) {
  Write(dir_ / "work" / "README.TXT", "hello\r\n");
  EXPECT_EQ(Scan((dir_ / "work" / "README.TXT").string()), 0) << output_;
  EXPECT_TRUE(output_.find("Using clamscan with the system's signatures in /var/lib/clamav") != std::string::npos ||
              output_.find("Using clamdscan (clamd) with the system's signatures in /var/lib/clamav") !=
                  std::string::npos ||
              output_.find("Using clamscan with signatures ") != std::string::npos)
      << output_;
  const std::string own = std::string(VELTRANE_BINARY_DIR) + "/SCAN.NDB";
  setenv(toolkit::kSignaturesVariable, own.c_str(), 1);
  EXPECT_EQ(Scan((dir_ / "work" / "README.TXT").string()), 0) << output_;
  EXPECT_NE(output_.find("Using clamscan with signatures " + own), std::string::npos) << output_;
}

TEST_F(ScanFrontEnd, VirusInZipInZipIsFoundAfterExtraction) {
  Write(dir_ / "src" / "EICAR.COM", TestVirusText());
  toolkit::ToolOptions quiet;
  quiet.quiet = true;
  quiet.workDir = (dir_ / "src").string();
  ASSERT_EQ(toolkit::RunTool({"zip", "-q", "INNER.ZIP", "EICAR.COM"}, quiet), 0);
  ASSERT_EQ(toolkit::RunTool({"zip", "-q", "OUTER.ZIP", "INNER.ZIP"}, quiet), 0);

  // As the upload is processed: the outer archive into the work folder,
  // the inner one into a folder of its own below it.
  quiet.workDir.clear();
  const fs::path work = dir_ / "x12345x";
  ASSERT_EQ(toolkit::RunTool({"unzip", "-q", (dir_ / "src" / "OUTER.ZIP").string(), "-d", work.string()}, quiet), 0);
  ASSERT_EQ(toolkit::RunTool({"unzip", "-q", (work / "INNER.ZIP").string(), "-d", (work / "INNER").string()}, quiet), 0);
  fs::remove(work / "INNER.ZIP");

  // Without /SUB the member one folder down is not looked at.
  EXPECT_EQ(Scan(work.string() + "/*.*", false), 0) << output_;

  EXPECT_EQ(Scan(work.string() + "/*.*"), 1) << output_;
  std::vector<std::string> lines = ReadLines(report_);
  std::vector<size_t> found = FindingLines(lines);
  ASSERT_EQ(found.size(), 1u) << output_;
  EXPECT_EQ(lines[found[0]].rfind("  INNER/EICAR.COM  Found: ", 0), 0u) << lines[found[0]];
  // The line before a finding, which the board logs with it, names the file.
  ASSERT_GT(found[0], 0u);
  EXPECT_EQ(lines[found[0] - 1], (work / "INNER" / "EICAR.COM").string());
}

TEST_F(ScanFrontEnd, BrokenOrMissingSignaturesEndAbnormally) {
  Write(dir_ / "work" / "README.TXT", "hello\r\n");
  fs::create_directories(dir_ / "empty");
  Write(dir_ / "BROKEN.NDB", "this is no signature\n");

  setenv(toolkit::kSignaturesVariable, (dir_ / "BROKEN.NDB").c_str(), 1);
  EXPECT_EQ(Scan((dir_ / "work").string() + "/*.*"), 2) << output_;
  // Nothing to scan does not hide a broken database.
  EXPECT_EQ(Scan((dir_ / "empty").string() + "/*.*"), 2) << output_;
  EXPECT_TRUE(FindingLines(ReadLines(report_)).empty());

  setenv(toolkit::kSignaturesVariable, (dir_ / "NONE.NDB").c_str(), 1);
  EXPECT_EQ(Scan((dir_ / "work").string() + "/*.*"), 2) << output_;
}

TEST_F(ScanFrontEnd, UnusableCommandLinesEndAbnormally) {
  EXPECT_EQ(Scan((dir_ / "nothere").string() + "/*.*"), 2) << output_;
  EXPECT_EQ(Scan((dir_ / "NOFILE.ZIP").string()), 2) << output_;
  std::string out;
  toolkit::ToolOptions options;
  options.output = &out;
  EXPECT_EQ(toolkit::RunTool({kScan, "/NOMEM", "/SUB"}, options), 2) << out;
  EXPECT_EQ(toolkit::RunTool({kScan, (dir_).string(), "/REPORT"}, options), 2) << out;
}

// The test signature found anywhere in a file, not only at its start, so a
// file the engine reads only in part is told apart from one read whole.
std::string AnywhereSignatures() {
  std::ifstream in(std::string(VELTRANE_SOURCE_DIR) + "/frontends/signatures/scan.ndb");
  std::string line;
  std::getline(in, line);
  return "Eicar-Test-Anywhere:0:*:" + line.substr(line.rfind(':') + 1) + "\n";
}

// A sparse file of that size with the test virus at its very end.
void WriteVirusAtEnd(const fs::path& file, uint64_t size) {
  fs::create_directories(file.parent_path());
  const std::string virus = TestVirusText();
  std::ofstream out(file, std::ios::binary);
  out.seekp(static_cast<std::streamoff>(size - virus.size()));
  out << virus;
}

class ScanBeyondLimits : public ScanFrontEnd {
 protected:
  void SetUp() override {
    ScanFrontEnd::SetUp();
    Write(dir_ / "ANY.NDB", AnywhereSignatures());
    setenv(toolkit::kSignaturesVariable, (dir_ / "ANY.NDB").c_str(), 1);
  }
  void TearDown() override {
    unsetenv(toolkit::kScanMaxBytesVariable);
    unsetenv(toolkit::kScanMaxFilesVariable);
    ScanFrontEnd::TearDown();
  }
  void Zip(const std::string& options, const fs::path& zip, const fs::path& member) {
    fs::create_directories(zip.parent_path());
    toolkit::ToolOptions quiet;
    quiet.quiet = true;
    quiet.workDir = member.parent_path().string();
    std::vector<std::string> argv{"zip", "-q", "-j"};
    if (!options.empty()) argv.push_back(options);
    argv.push_back(zip.string());
    argv.push_back(member.filename().string());
    ASSERT_EQ(toolkit::RunTool(argv, quiet), 0);
  }
  // The finding the report holds for a single upload file.
  std::string OnlyFinding() {
    std::vector<std::string> lines = ReadLines(report_);
    std::vector<size_t> found = FindingLines(lines);
    return found.size() == 1 ? lines[found[0]] : "findings: " + std::to_string(found.size());
  }
};

// The engine's default limits skip a file over 100 MiB, and cut a member of
// that size inside a ZIP, without a word: both are read whole now.
TEST_F(ScanBeyondLimits, VirusBehind100MiBIsFoundInFileAndInZip) {
  const uint64_t size = (uint64_t{101} << 20);
  WriteVirusAtEnd(dir_ / "big" / "PADDED.COM", size);
  EXPECT_EQ(Scan((dir_ / "big" / "PADDED.COM").string()), 1) << output_;
  EXPECT_NE(OnlyFinding().find("PADDED.COM  Found: Eicar-Test-Anywhere"), std::string::npos) << OnlyFinding();

  Zip("-1", dir_ / "zip" / "PADDED.ZIP", dir_ / "big" / "PADDED.COM");
  fs::remove(dir_ / "big" / "PADDED.COM");
  EXPECT_EQ(Scan((dir_ / "zip").string() + "/*.*"), 1) << output_;
  EXPECT_NE(OnlyFinding().find("PADDED.ZIP  Found: Eicar-Test-Anywhere"), std::string::npos) << OnlyFinding();
}

// Whatever is beyond the limits set is a finding, never a pass; what is
// within them passes.
TEST_F(ScanBeyondLimits, WhatIsNotScannedWholeIsAFinding) {
  setenv(toolkit::kScanMaxBytesVariable, "100000", 1);
  setenv(toolkit::kScanMaxFilesVariable, "3", 1);
  WriteVirusAtEnd(dir_ / "src" / "PADDED.COM", 150000);
  Write(dir_ / "src" / "CLEAN.TXT", std::string(50000, 'c'));
  for (int i = 0; i < 5; ++i) Write(dir_ / "many" / ("F" + std::to_string(i) + ".TXT"), "text");

  struct Case {
    std::string file;
    std::string finding;  // empty: passes
  };
  std::vector<Case> cases = {
      {"PADDED.COM", "Not scanned whole: over 100000 bytes"},
      {"PADDED.ZIP", "Heuristics.Limits.Exceeded.MaxScanSize"},
      {"MANY.ZIP", "Heuristics.Limits.Exceeded.MaxFiles"},
      {"LOCKED.ZIP", "Heuristics.Encrypted.Zip"},
      {"CLEAN.TXT", ""},
      {"CLEAN.ZIP", ""},
  };
  fs::create_directories(dir_ / "up");
  fs::copy_file(dir_ / "src" / "PADDED.COM", dir_ / "up" / "PADDED.COM", fs::copy_options::overwrite_existing);
  fs::copy_file(dir_ / "src" / "CLEAN.TXT", dir_ / "up" / "CLEAN.TXT", fs::copy_options::overwrite_existing);
  Zip("-9", dir_ / "up" / "PADDED.ZIP", dir_ / "src" / "PADDED.COM");
  Zip("", dir_ / "up" / "CLEAN.ZIP", dir_ / "src" / "CLEAN.TXT");
  for (int i = 0; i < 5; ++i) Zip("", dir_ / "up" / "MANY.ZIP", dir_ / "many" / ("F" + std::to_string(i) + ".TXT"));
  Zip("-Psecret", dir_ / "up" / "LOCKED.ZIP", dir_ / "src" / "CLEAN.TXT");

  for (const Case& c : cases) {
    const int code = Scan((dir_ / "up" / c.file).string());
    if (c.finding.empty()) {
      EXPECT_EQ(code, 0) << c.file << "\n" << output_;
      EXPECT_TRUE(FindingLines(ReadLines(report_)).empty()) << c.file;
    } else {
      EXPECT_EQ(code, 1) << c.file << "\n" << output_;
      EXPECT_NE(OnlyFinding().find(c.file + "  Found: " + c.finding), std::string::npos) << OnlyFinding();
    }
  }
}

// A link or a pipe in a scanned folder is not read by the scanner: it cannot
// pass as clean either.
TEST_F(ScanBeyondLimits, EntryThatIsNoPlainFileIsAFinding) {
  Write(dir_ / "work" / "README.TXT", "read me");
  fs::create_symlink("/etc/passwd", dir_ / "work" / "LINK.TXT");
  ASSERT_EQ(mkfifo((dir_ / "work" / "PIPE").c_str(), 0600), 0);
  EXPECT_EQ(Scan((dir_ / "work").string() + "/*.*"), 1) << output_;
  std::vector<std::string> lines = ReadLines(report_);
  std::vector<size_t> found = FindingLines(lines);
  ASSERT_EQ(found.size(), 2u) << output_;
  EXPECT_EQ(lines[found[0]], "  LINK.TXT  Found: Not scanned whole: not a plain file");
  EXPECT_EQ(lines[found[1]], "  PIPE  Found: Not scanned whole: not a plain file");
}

// A file the engine cannot read is named by it and becomes a finding; an
// engine that fails as a whole still ends abnormally.
TEST_F(ScanBeyondLimits, UnreadableFileIsAFinding) {
  Write(dir_ / "CLEAN.TXT", "clean");
  toolkit::ScanEngine engine;
  std::string error;
  ASSERT_TRUE(toolkit::ChooseScanEngine(engine, error)) << error;
  std::vector<toolkit::ScanFinding> findings;
  const std::string gone = (dir_ / "GONE.COM").string();
  EXPECT_EQ(toolkit::RunScanEngine(engine, {(dir_ / "CLEAN.TXT").string(), gone}, findings, error),
            toolkit::ScanVerdict::Found)
      << error;
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].path, gone);
  EXPECT_EQ(findings[0].signature.rfind("Not scanned whole: ", 0), 0u) << findings[0].signature;
}

TEST(ScanReport, FindingLineKeepsFoundReadableAndOnOneLine) {
  struct Case {
    std::string name;
    std::string signature;
  };
  const std::vector<Case> cases = {
      {"EICAR.COM", "Eicar-Test-Signature"},
      {std::string(150, 'D') + "/EICAR.COM", "Eicar-Test-Signature"},
      {"A.COM", std::string(120, 'S')},
      {std::string(100, 'N'), std::string(100, 'S')},
      {"BAD\r\n  X  Found: forged\n.COM", "Sig"},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string line = toolkit::ReportFindingLine(c.name, c.signature);
    EXPECT_EQ(line.rfind("  ", 0), 0u) << line;
    size_t found = line.find("  Found: ");
    ASSERT_NE(found, std::string::npos) << line;
    EXPECT_LE(found + 7, toolkit::kReportLineWidth) << line;
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
  }
  EXPECT_EQ(toolkit::ReportFindingLine("SUB/EICAR.COM", "Eicar-Test-Signature"),
            "  SUB/EICAR.COM  Found: Eicar-Test-Signature");
  // A long name keeps its end, where the file name is.
  std::string longLine = toolkit::ReportFindingLine(std::string(150, 'D') + "/EICAR.COM", "Eicar");
  EXPECT_NE(longLine.find("...DDD"), std::string::npos) << longLine;
  EXPECT_NE(longLine.find("/EICAR.COM  Found: Eicar"), std::string::npos) << longLine;
}

TEST(ScanReport, ScannerOutputIsReadBackToTheFilesScanned) {
  const std::vector<std::string> files = {"/w/a: b.com", "/w/a", "/w/c.exe"};
  const std::string output =
      "/w/a: b.com: Eicar-Test-Signature FOUND\n"
      "/w/c.exe: Win.Trojan.X-1 FOUND\r\n"
      "/w/other: OK\n"
      "/w/unlisted: Y FOUND";
  std::vector<toolkit::ScanFinding> findings = toolkit::ParseScannerFindings(output, files);
  ASSERT_EQ(findings.size(), 3u);
  EXPECT_EQ(findings[0].path, "/w/a: b.com");
  EXPECT_EQ(findings[0].signature, "Eicar-Test-Signature");
  EXPECT_EQ(findings[1].path, "/w/c.exe");
  EXPECT_EQ(findings[1].signature, "Win.Trojan.X-1");
  EXPECT_EQ(findings[2].path, "/w/unlisted");
  EXPECT_EQ(findings[2].signature, "Y");
}

TEST(ScanReport, EngineMessagesAboutAFileMakeItAFinding) {
  const std::vector<std::string> files = {"/w/a.com", "/w/b: c.txt", "/w/d.exe", "/w/e.txt"};
  const std::string output =
      "LibClamAV Warning: Max file-size was set to 4194304000 bytes.\n"
      "/w/a.com: Access denied. ERROR\n"
      "WARNING: /w/b: c.txt: Can't access file\n"
      "/w/b: c.txt: No such file or directory\n"
      "/w/d.exe: Win.Trojan.X-1 FOUND\n"
      "/w/d.exe: Can't read file ERROR\n"
      "/w/e.txt: OK\n"
      "LibClamAV Warning: ***  This version of the ClamAV engine is outdated     ***\n"
      "LibClamAV Warning: cli_scanxz: decompress file size exceeds limits - only scanning 1048576 bytes\n";
  std::vector<toolkit::ScanFinding> findings = toolkit::ParseScannerFindings(output, files);
  ASSERT_EQ(findings.size(), 4u);
  EXPECT_EQ(findings[0].path, "/w/d.exe");
  EXPECT_EQ(findings[0].signature, "Win.Trojan.X-1");
  EXPECT_EQ(findings[1].path, "/w/a.com");
  EXPECT_EQ(findings[1].signature, "Not scanned whole: Access denied");
  EXPECT_EQ(findings[2].path, "/w/b: c.txt");
  EXPECT_EQ(findings[2].signature, "Not scanned whole: Can't access file");
  // Cut short, the file unnamed: still a finding.
  EXPECT_EQ(findings[3].path, "");
  EXPECT_EQ(findings[3].signature,
            "Not scanned whole: cli_scanxz: decompress file size exceeds limits - only scanning 1048576 bytes");
}

TEST(ScanEngine, ClamdIsTrustedOnlyWhenItReportsWhatItSkips) {
  struct Case {
    std::string config;
    bool trusted;
  };
  const std::vector<Case> cases = {
      {"LocalSocket /run/clamav/clamd.ctl\nMaxFileSize 25M\n", false},
      {"LocalSocket /run/clamav/clamd.ctl\nAlertExceedsMax yes\n", true},
      {"  AlertExceedsMax   true\r\n", true},
      {"AlertExceedsMax 1\n", true},
      {"AlertExceedsMax no\n", false},
      {"#AlertExceedsMax yes\n", false},
      {"AlertExceedsMax yes\nAlertExceedsMax no\n", false},
      {"Example\nAlertExceedsMax yes\n", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(toolkit::ClamdReportsSkippedFiles(c.config), c.trusted) << c.config;
}

}  // namespace

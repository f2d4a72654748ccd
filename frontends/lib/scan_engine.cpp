#include "frontends/lib/scan_engine.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <strings.h>

#include "frontends/lib/run_tool.h"
#include "frontends/lib/scan_report.h"

namespace toolkit {
namespace {

// Where Debian's freshclam keeps the signature database.
constexpr const char* kSystemDatabaseDir = "/var/lib/clamav";
// Bytes of file names handed to one scanner run.
constexpr size_t kBatchBytes = 64 * 1024;

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

bool SystemDatabasePresent() {
  DIR* d = opendir(kSystemDatabaseDir);
  if (d == nullptr) return false;
  bool found = false;
  while (dirent* e = readdir(d)) {
    std::string_view name = e->d_name;
    if (EndsWith(name, ".cvd") || EndsWith(name, ".cld") || EndsWith(name, ".cud")) {
      found = true;
      break;
    }
  }
  closedir(d);
  return found;
}

std::string OwnFolder() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string path(buf, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The own signature file beside the executable, its name matched ignoring
// case as everything the board sees.
std::string FindOwnSignatures() {
  std::string folder = OwnFolder();
  DIR* d = opendir(folder.c_str());
  if (d == nullptr) return {};
  std::string found;
  while (dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, kOwnSignatureFile) == 0) {
      found = folder + "/" + e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

// clamd keeps its limits in its own configuration; unless it reports what
// it skips, clamscan with our limits is used instead.
bool ClamdConfigured() {
  std::ifstream in(kClamdConfigFile);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  return ClamdReportsSkippedFiles(text.str());
}

bool ClamdAnswers() {
  if (!ToolAvailable("clamdscan")) return false;
  ToolOptions options;
  options.quiet = true;
  options.timeLimitSeconds = 10;
  return RunTool({"clamdscan", "--ping", "1"}, options) == 0;
}

std::vector<std::string> ClamscanWith(const std::string& signatures, const ScanLimits& limits) {
  std::vector<std::string> command{"clamscan", "--no-summary", "--infected"};
  for (std::string& option : ClamscanLimitOptions(limits)) command.push_back(std::move(option));
  if (!signatures.empty()) {
    command.push_back("-d");
    command.push_back(signatures);
  }
  return command;
}

// The lines of a tool's output or a configuration file, line ends (LF or
// CR LF) taken off.
std::vector<std::string_view> LinesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// The engine's own words (warnings, errors) for the output window; its
// findings are shown by the front-end in the report's form.
void ShowEngineMessages(std::string_view output) {
  for (std::string_view line : LinesOf(output)) {
    if (line.empty() || EndsWith(line, " FOUND")) continue;
    std::printf("%s\n", ReportSafeText(line).c_str());
  }
}

// Warnings by which the engine tells it cut a scan short.
bool PartialScanWarning(std::string_view line) {
  constexpr std::string_view kEngineWarning = "LibClamAV Warning:";
  if (line.substr(0, kEngineWarning.size()) != kEngineWarning) return false;
  for (std::string_view sign : {"exceeds limits", "only scanning", "file truncated", "size limit reached",
                                "recursion limit"}) {
    if (line.find(sign) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace

bool ClamdReportsSkippedFiles(std::string_view configText) {
  bool alerts = false;
  for (std::string_view line : LinesOf(configText)) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    size_t gap = line.find_first_of(" \t=");
    std::string_view option = line.substr(0, gap);
    std::string_view value = gap == std::string_view::npos ? std::string_view() : line.substr(gap + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t' || value.front() == '=')) value.remove_prefix(1);
    // A configuration still marked as the example is not used by clamd.
    if (option == "Example") return false;
    if (option == "AlertExceedsMax") {
      std::string v(value);
      alerts = strcasecmp(v.c_str(), "yes") == 0 || strcasecmp(v.c_str(), "true") == 0 || v == "1";
    }
  }
  return alerts;
}

bool ChooseScanEngine(ScanEngine& engine, std::string& error) {
  engine = ScanEngine{};
  engine.limits = ScanLimitsFromEnvironment();
  const char* chosen = std::getenv(kSignaturesVariable);
  if (chosen != nullptr && *chosen != '\0') {
    struct stat st;
    if (stat(chosen, &st) != 0 || !S_ISREG(st.st_mode)) {
      error = std::string("signature file ") + chosen + " not found";
      return false;
    }
    engine.command = ClamscanWith(chosen, engine.limits);
    engine.description = std::string("clamscan with signatures ") + chosen;
  } else if (SystemDatabasePresent()) {
    if (ClamdConfigured() && ClamdAnswers()) {
      // clamd reads the files through the descriptors we pass, whatever
      // the permissions of the upload folder.
      engine.command = {"clamdscan", "--fdpass", "--no-summary", "--infected"};
      engine.description = std::string("clamdscan (clamd) with the system's signatures in ") + kSystemDatabaseDir;
      return true;
    }
    engine.command = ClamscanWith("", engine.limits);
    engine.description = std::string("clamscan with the system's signatures in ") + kSystemDatabaseDir;
  } else {
    std::string own = FindOwnSignatures();
    if (own.empty()) {
      error = std::string("no signature database: neither ") + kSystemDatabaseDir + " nor " +
              kOwnSignatureFile + " beside this program";
      return false;
    }
    engine.command = ClamscanWith(own, engine.limits);
    engine.description = "clamscan with signatures " + own;
  }
  if (!ToolAvailable("clamscan")) {
    error = "clamscan not found";
    return false;
  }
  return true;
}

std::vector<ScanFinding> ParseScannerFindings(std::string_view output,
                                              const std::vector<std::string>& files) {
  std::vector<ScanFinding> findings;
  std::set<std::string> reported;  // files with a finding already
  std::vector<ScanFinding> problems;
  constexpr std::string_view kFound = " FOUND";
  constexpr std::string_view kError = " ERROR";
  constexpr std::string_view kWarning = "WARNING: ";
  for (std::string_view line : LinesOf(output)) {
    const bool found = EndsWith(line, kFound);
    if (!found && line.substr(0, kWarning.size()) == kWarning) line.remove_prefix(kWarning.size());
    std::string_view body = found ? line.substr(0, line.size() - kFound.size()) : line;
    size_t best = 0;
    for (const std::string& file : files) {
      if (file.size() > best && body.size() > file.size() + 1 && body.substr(0, file.size()) == file &&
          body.substr(file.size(), 2) == ": ") {
        best = file.size();
      }
    }
    ScanFinding finding;
    if (found) {
      if (best > 0) {
        finding.path = std::string(body.substr(0, best));
        finding.signature = std::string(body.substr(best + 2));
      } else if (size_t colon = body.rfind(": "); colon != std::string_view::npos) {
        finding.path = std::string(body.substr(0, colon));
        finding.signature = std::string(body.substr(colon + 2));
      } else {
        finding.path = std::string(body);
      }
      reported.insert(finding.path);
      findings.push_back(std::move(finding));
      continue;
    }
    if (best == 0) {
      // The engine says it read only part of some file without naming it.
      if (PartialScanWarning(line)) {
        std::string text = NotScannedWhole(std::string(line.substr(line.find(':') + 1)));
        while (text.find("  ") != std::string::npos) text.erase(text.find("  "), 1);
        if (reported.insert(text).second) problems.push_back({"", text});
      }
      continue;
    }
    std::string_view reason = body.substr(best + 2);
    if (reason == "OK" || reason == "Empty file") continue;
    if (EndsWith(reason, kError)) reason.remove_suffix(kError.size());
    while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.remove_suffix(1);
    finding.path = std::string(body.substr(0, best));
    finding.signature = NotScannedWhole(reason.empty() ? "scanner error" : std::string(reason));
    problems.push_back(std::move(finding));
  }
  // One finding per file: a virus named for it says more than its errors.
  for (ScanFinding& problem : problems) {
    if (reported.insert(problem.path).second) findings.push_back(std::move(problem));
  }
  return findings;
}

ScanVerdict RunScanEngine(const ScanEngine& engine, const std::vector<std::string>& files,
                          std::vector<ScanFinding>& findings, std::string& error) {
  if (files.empty()) {
    // Nothing to scan still proves the signatures load: an empty file
    // stands in, so a broken database is never taken for a clean upload.
    const char* tmp = std::getenv("TMPDIR");
    std::string probe = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/vtscanXXXXXX";
    int fd = mkstemp(probe.data());
    if (fd < 0) {
      error = "cannot make a file in " + probe.substr(0, probe.rfind('/'));
      return ScanVerdict::Failed;
    }
    close(fd);
    std::vector<ScanFinding> ignored;
    ScanVerdict verdict = RunScanEngine(engine, {probe}, ignored, error);
    unlink(probe.c_str());
    return verdict == ScanVerdict::Failed ? verdict : ScanVerdict::Clean;
  }
  bool found = false;
  bool failed = false;
  // A file larger than the engine reads whole is not handed to it at all:
  // whatever the engine's own settings, it cannot pass.
  std::vector<std::string> scannable;
  for (const std::string& file : files) {
    struct stat st;
    if (stat(file.c_str(), &st) == 0 && static_cast<uint64_t>(st.st_size) > engine.limits.maxBytes) {
      findings.push_back({file, NotScannedWhole("over " + std::to_string(engine.limits.maxBytes) + " bytes")});
      found = true;
    } else {
      scannable.push_back(file);
    }
  }
  size_t next = 0;
  while (next < scannable.size()) {
    std::vector<std::string> argv = engine.command;
    argv.push_back("--");
    std::vector<std::string> batch;
    size_t bytes = 0;
    while (next < scannable.size() && (batch.empty() || bytes + scannable[next].size() < kBatchBytes)) {
      bytes += scannable[next].size() + 1;
      batch.push_back(scannable[next++]);
    }
    argv.insert(argv.end(), batch.begin(), batch.end());
    std::string output;
    ToolOptions options;
    options.output = &output;
    options.errorsToOutput = true;  // the engine names unreadable files on standard error
    int code = RunTool(argv, options);
    ShowEngineMessages(output);
    std::vector<ScanFinding> batchFindings = ParseScannerFindings(output, batch);
    const bool named = !batchFindings.empty();
    for (ScanFinding& f : batchFindings) findings.push_back(std::move(f));
    if (code == 1 || (named && (code == 0 || code == 2))) {
      // A virus, a limit passed, or a file the engine could not read.
      found = true;
      if (!named) findings.push_back({"", ""});  // named nowhere, still a virus
    } else if (code != 0) {
      failed = true;
      error = engine.command[0] + ": " + ToolResultText(code);
    }
  }
  if (found) return ScanVerdict::Found;
  return failed ? ScanVerdict::Failed : ScanVerdict::Clean;
}

}  // namespace toolkit

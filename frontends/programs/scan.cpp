// SCAN.EXE: the DOS virus scanner's command line over clamscan.
//   SCAN TARGET [/SUB] [/REPORT FILE] [/NOMEM] [/NOPAUSE] ...
// Exit codes as the DOS scanner's: 0 clean, 1 virus found, 2 abnormal end.
// A file the engine did not read whole (over a limit, unreadable, not a
// plain file) is a finding as a virus is: the upload must not pass.

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "frontends/lib/scan_command_line.h"
#include "frontends/lib/scan_engine.h"
#include "frontends/lib/scan_report.h"
#include "frontends/lib/scan_targets.h"

namespace {

constexpr int kClean = 0;
constexpr int kVirusFound = 1;
constexpr int kAbnormal = 2;

int Abnormal(const std::string& message, const std::string& reportPath) {
  std::printf("SCAN: %s\n", message.c_str());
  std::printf("SCAN: abnormal termination\n");
  if (!reportPath.empty()) {
    std::string ignored;
    toolkit::WriteScanReport(reportPath, {"Scan ended abnormally: " + toolkit::ReportSafeText(message)},
                             ignored);
  }
  return kAbnormal;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::vector<std::string> args(argv + 1, argv + argc);
  toolkit::ScanRequest request;
  std::string error;
  if (!toolkit::ParseScanCommandLine(args, request, error)) {
    std::printf("Usage: SCAN target [/SUB] [/REPORT file]\n");
    return Abnormal(error, request.reportPath);
  }

  std::vector<std::string> report;
  std::vector<std::string> files;
  std::map<std::string, std::string> shownNames;
  std::vector<toolkit::ScanFinding> findings;
  for (const std::string& target : request.targets) {
    toolkit::ScanTargetFiles collected;
    if (!toolkit::CollectScanFiles(target, request.subFolders, collected, error)) {
      return Abnormal(error, request.reportPath);
    }
    std::string header = "Scanning " + toolkit::ReportSafeText(target) +
                         (request.subFolders ? " and its subfolders" : "");
    std::printf("%s\n", header.c_str());
    report.push_back(header);
    // What cannot be read as a plain file cannot be vouched for either.
    for (const std::string& skipped : collected.skipped) {
      std::string line = "Not a plain file, not scanned: " + toolkit::ReportSafeText(skipped);
      std::printf("%s\n", line.c_str());
      report.push_back(line);
      findings.push_back({skipped, toolkit::NotScannedWhole("not a plain file")});
    }
    for (const toolkit::ScanFile& file : collected.files) {
      if (shownNames.emplace(file.path, file.shownName).second) files.push_back(file.path);
    }
  }

  toolkit::ScanEngine engine;
  if (!toolkit::ChooseScanEngine(engine, error)) return Abnormal(error, request.reportPath);
  std::printf("Using %s\n", engine.description.c_str());

  toolkit::ScanVerdict verdict = toolkit::RunScanEngine(engine, files, findings, error);
  if (verdict == toolkit::ScanVerdict::Failed) return Abnormal(error, request.reportPath);
  if (!findings.empty()) verdict = toolkit::ScanVerdict::Found;

  for (const toolkit::ScanFinding& finding : findings) {
    auto shown = shownNames.find(finding.path);
    std::string name = shown != shownNames.end() ? shown->second : finding.path;
    std::string pathLine = toolkit::ReportSafeText(finding.path.empty() ? name : finding.path);
    std::string foundLine = toolkit::ReportFindingLine(name, finding.signature);
    std::printf("%s\n%s\n", pathLine.c_str(), foundLine.c_str());
    report.push_back(pathLine);
    report.push_back(foundLine);
  }
  std::string summary = std::to_string(files.size()) + " file(s) scanned, " +
                        std::to_string(findings.size()) + " virus(es) found.";
  std::printf("%s\n", summary.c_str());
  report.push_back(summary);

  int code = verdict == toolkit::ScanVerdict::Found ? kVirusFound : kClean;
  if (!request.reportPath.empty() && !toolkit::WriteScanReport(request.reportPath, report, error)) {
    std::printf("SCAN: %s\n", error.c_str());
    // A finding stands whether or not it could be written down.
    if (code == kClean) return Abnormal(error, "");
  }
  return code;
}

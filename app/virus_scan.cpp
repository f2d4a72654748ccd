/*
 * Runs the configured virus scanner over a file or a directory mask when a scan is due and
 * enabled. It then maps the low byte of the scanner's exit status to a clean, virus or abnormal
 * result. A virus sets FileFailed and has the report read into the log. An abnormal end sets
 * ScannerAbnormal only when no earlier failure is recorded. The report file is erased afterwards
 * in every case.
 */
#include "app/virus_scan.h"

#include "app/activity_due.h"
#include "config/companion_names.h"
#include "config/config_record.h"
#include "exec/run_program.h"
#include "platform/dos_fs.h"
#include "state/run_state.h"
#include "status/log_file.h"
#include "status/scan_report.h"
#include "status/status_screen.h"

namespace app {

namespace {
// Exit codes 0, 1 and 2 are the only ones the scan tells apart.
constexpr int ScanClean = 0;
constexpr int ScanVirus = 1;
constexpr int ScanAbnormal = 2;
}  // namespace

std::string ScanReportName() { return config::CompanionName(".RPT"); }

void ScanForViruses(std::string_view target, bool& failed) {
  failed = false;
  const config::ConfigRecord& c = config::Config;
  // When no scan is due, or scanning is disabled, failed stays false and the scanner is not
  // started.
  if (!ActivityDue(c.ScanWhen) || !c.VirusScanEnabled) return;
  status::ShowStatus(status::Step::Scan, status::LastStatusText);

  const std::string program = c.ScanCommand.Program.Text();
  const std::string report = ScanReportName();
  std::string arguments = std::string(target) + " " + c.ScanCommand.Switches.Text();
  // Only a scanner named exactly SCAN.EXE is told where to write its report.
  if (program == "SCAN.EXE") arguments += " /REPORT " + report;
  exec::RunProgram(program, arguments);

  status::DrawStatusScreen();
  const int code = exec::LastExitStatus() & 0xFF;
  // A scanner that could not be found has no exit code to interpret; it fails the file below.
  if (exec::ProgramNotFound == 0) {
    switch (code) {
      case ScanClean: status::ShowStatus(status::Step::Scan, "Virus Scan Successful!"); break;
      case ScanVirus:
        status::ShowStatus(status::Step::Scan, "** VIRUS DETECTED! **" + AlarmBells);
        state::SetRunResult(state::FileFailed);
        // The bells ring on the screen; the log holds no control character.
        status::WriteLog("** VIRUS DETECTED! **");
        status::ReadScanReport(report);
        failed = true;
        break;
      case ScanAbnormal:
        status::ShowStatus(status::Step::Scan, "SCAN: Abnormal termination!");
        status::WriteLog(" SCAN Abnormal termination! Error Code: " + std::to_string(code));
        // This keeps a FileFailed or other result already recorded from being replaced by the
        // weaker abnormal-end result.
        if (state::RunResult == state::NothingFailed) state::SetRunResult(state::ScannerAbnormal);
        failed = true;
        break;
      default: break;  // other codes of other scanners pass
    }
  }
  // The report is erased whether or not it was read, so the next scan does not find a stale one.
  if (platform::FileExists(report)) (void)platform::EraseFile(report);
  if (exec::ProgramNotFound != 0) failed = true;
}

}  // namespace app


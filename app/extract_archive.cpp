#include "app/extract_archive.h"

#include <string>

#include "app/text_lines.h"
#include "app/upload_budget.h"
#include "app/work_directory.h"
#include "config/config_record.h"
#include "config/utility_startup.h"
#include "exec/run_program.h"
#include "platform/dos_fs.h"
#include "platform/dos_path_text.h"
#include "platform/environment_override.h"
#include "state/pipeline_state.h"
#include "state/start_state.h"
#include "status/log_file.h"
#include "status/status_screen.h"

namespace app {

namespace {

struct Extraction {
  const config::CommandEntry* command = nullptr;
  std::string switches;
  bool intoCurrentDirectory = false;  // the archiver takes no destination
  bool folderWithBackslash = true;    // destination given as "DIR\"
};

// The archiver, switches and destination form of each format. Formats whose
// archives keep folders are unpacked with them only when the repacked
// archive can hold them.
Extraction ExtractionFor(config::MethodIndex method) {
  const config::ConfigRecord& c = config::Config;
  const bool paths = config::PathMethods.Contains(c.DefaultMethod);
  switch (method) {
    case config::MethodZip:
      return {&c.ZipUnCompress, paths ? c.ZipUnCompress.Switches.Text() : c.ZipNoPathSwitches.Text(), false, false};
    case config::MethodArj:
      return {&c.ArjUnCompress, paths ? c.ArjUnCompress.Switches.Text() : c.ArjNoPathSwitches.Text()};
    case config::MethodLzh:
      return {&c.LzhUnCompress, paths ? c.LzhUnCompress.Switches.Text() : c.LzhNoPathSwitches.Text()};
    case config::MethodArc: return {&c.ArcUnCompress, c.ArcUnCompress.Switches.Text()};
    case config::MethodDwc: return {&c.DwcUnCompress, c.DwcUnCompress.Switches.Text()};
    case config::MethodHyp: return {&c.HypUnCompress, c.HypUnCompress.Switches.Text()};
    case config::MethodIce: return {&c.IceUnCompress, c.IceUnCompress.Switches.Text()};
    case config::MethodPak:
    case config::MethodSdn: return {&c.PakUnCompress, c.PakUnCompress.Switches.Text()};
    case config::MethodZoo: return {&c.ZooUnCompress, c.ZooUnCompress.Switches.Text(), true};
    default: return {};
  }
}

// The code our extracting front-ends end with when the archive holds more
// than the limits they were handed.
constexpr int FrontEndLimitPassed = 4;

void ExtractFailed(const std::string& reason, bool& failed) {
  status::ShowStatus(status::Step::UnCompress, "Extract Error: " + reason);
  status::WriteLog(status::LastStatusText);
  failed = true;
}

void BudgetExceeded(std::string_view path, bool& failed) {
  Budget.exceeded = true;
  status::ShowStatus(status::Step::Message, "FAILED: Upload unpacks too large!");
  status::WriteLog(BudgetExceededText(platform::names::FileNamePart(path)));
  failed = true;
}

}  // namespace

void ExtractArchive(std::string_view path, std::string& workDir, bool& failed) {
  const config::MethodIndex method = config::FindMethod("." + platform::names::ExtensionOf(path));
  failed = false;
  status::ShowStatus(status::Step::UnCompress, "UnCompressing " + platform::names::FileNamePart(path) + (state::NestingLevel > 0 ? "! (Imbeded)" : "!"));
  workDir = MakeWorkDirectory();

  const Extraction x = ExtractionFor(method);
  // Without a folder of its own the archiver would unpack into the drive's
  // root, and without an archiver there is nothing to run.
  if (workDir.empty()) return ExtractFailed("No work directory!", failed);
  if (x.command == nullptr) return ExtractFailed("No archiver for " + platform::names::FileNamePart(path), failed);

  // What the upload has unpacked so far, at every level, has a limit too.
  if (BudgetSpent()) return BudgetExceeded(path, failed);
  const ExtractionAllowance allowance = AllowanceForExtraction();

  const std::string program = x.command->Program.Text();
  {
    platform::EnvironmentOverride limits;
    limits.Set(ExtractMaxBytesVariable, std::to_string(allowance.bytes));
    limits.Set(ExtractMaxFilesVariable, std::to_string(allowance.files));
    if (x.intoCurrentDirectory) {
      state::SetStartDirectory(platform::CurrentDirectory());
      (void)platform::ChangeDirectory(workDir);
      exec::RunProgram(program, x.switches + " " + std::string(path));
      (void)platform::ChangeDirectory(state::StartDirectory);
    } else {
      exec::RunProgram(program, x.switches + " " + std::string(path) + " " + workDir + (x.folderWithBackslash ? "\\" : ""));
    }
  }
  status::DrawStatusScreen();
  const int code = exec::LastExitStatus() & 0xFF;
  if (code != 0 || exec::ProgramNotFound != 0) {
    ExtractFailed(std::to_string(code), failed);
    // The front-end stopped at limits the budget had lowered.
    if (exec::ProgramNotFound == 0 && code == FrontEndLimitPassed && allowance.lowered) BudgetExceeded(path, failed);
    return;
  }
  // Measured, not taken on trust: a configured tool may know no limits.
  if (!ChargeExtraction(workDir)) return BudgetExceeded(path, failed);
  status::SetLastStatusText("UnCompression Successful!");
}

}  // namespace app

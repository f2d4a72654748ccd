/*
 * Removes the members named in a delete list from an upload. When DeleteWhen is due and the
 * configured delete list exists, each line of listName that names an existing file under workDir
 * is either erased there or removed from the archive. Removal from the archive runs the delete
 * command of the archive's format, chosen by its extension, and only at top level. A nonzero exit
 * code is shown and logged but changes no run result.
 */
#include "app/delete_list.h"

#include <string>

#include "app/activity_due.h"
#include "app/file_helpers.h"
#include "app/list_read_fault.h"
#include "app/text_lines.h"
#include "config/config_record.h"
#include "exec/run_program.h"
#include "platform/dos_fs.h"
#include "platform/dos_path_text.h"
#include "state/pipeline_state.h"
#include "status/log_file.h"
#include "status/status_screen.h"

namespace app {

namespace {

// The delete command of each format; DWC has none.
const config::CommandEntry* DeleteCommandFor(config::MethodIndex method) {
  // DWC and unknown formats have no command, so their archives keep every member.
  const config::ConfigRecord& c = config::Config;
  switch (method) {
    case config::MethodZip: return &c.ZipDelete;
    case config::MethodArj: return &c.ArjDelete;
    case config::MethodLzh: return &c.LzhDelete;
    case config::MethodArc: return &c.ArcDelete;
    case config::MethodHyp: return &c.HypDelete;
    case config::MethodIce: return &c.IceDelete;
    case config::MethodPak:
    case config::MethodSdn: return &c.PakDelete;
    case config::MethodZoo: return &c.ZooDelete;
    default: return nullptr;
  }
}

}  // namespace

uint16_t ApplyDeleteList(std::string_view workDir, std::string_view listName, bool inArchive,
                         std::string_view archiveName) {
  // A step that is not due, or a missing list, returns 0, the same value as a clean close.
  if (!ActivityDue(config::Config.DeleteWhen)) return 0;
  status::ShowStatus(status::Step::AddDelete, status::LastStatusText);
  if (!platform::FileExists(config::Config.DelListFileName.Text())) return 0;

  TextLineReader list;
  if (uint16_t rc = list.Open(listName); rc != 0) ListReadFault(listName, rc);
  std::string line;
  while (list.Next(line)) {
    // Even in archive mode the member must exist in workDir. For example, the line "ADS\PROMO.TXT"
    // checks workDir\ADS\PROMO.TXT and then deletes ADS\PROMO.TXT from the archive.
    if (workDir.empty() || line.empty()) continue;
    const std::string member = std::string(workDir) + "\\" + line;
    if (!platform::FileExists(member)) continue;
    status::ShowStatus(status::Step::AddDelete, "Deleting " + line + " file!");
    if (inArchive)
      DeleteFromArchive(archiveName, line);
    else
      EraseFile(member);
  }
  // A read error hit while looping is reported only after the loop has ended.
  if (list.Error() != 0) ListReadFault(listName, list.Error());
  return list.Close();
}

void DeleteFromArchive(std::string_view archiveName, std::string_view member) {
  // Archives nested inside the upload are left unchanged.
  if (state::NestingLevel != 0) return;
  const config::CommandEntry* command = DeleteCommandFor(config::FindMethod("." + platform::names::ExtensionOf(archiveName)));
  if (command == nullptr) return;
  exec::RunProgram(command->Program.Text(),
                   command->Switches.Text() + " " + std::string(archiveName) + " " + std::string(member));
  status::DrawStatusScreen();
  // Only the low byte of the exit status is judged.
  const int code = exec::LastExitStatus() & 0xFF;
  if (code != 0) {
    status::ShowStatus(status::Step::AddDelete, "Delete Error: " + std::to_string(code));
    status::WriteLog(status::LastStatusText);
  }
}

}  // namespace app

// The disposition of a failed file.
#include "app/failed_file.h"

#include "app/file_helpers.h"
#include "config/choices.h"
#include "config/config_record.h"
#include "platform/dos_fs.h"
#include "platform/dos_path_text.h"
#include "state/run_state.h"
#include "status/append_line.h"
#include "status/log_file.h"

namespace app {

void DisposeFailedFile(std::string_view path, std::string& resultPath) {
  const config::ConfigRecord& cfg = config::Config;
  const std::string badList = cfg.BadListFileName.Text();
  const std::string name = platform::names::FileNamePart(path);
  // Starts as the original path, so the None case and every action that does not succeed report
  // the file where it still is.
  resultPath = std::string(path);

  // Each action is checked on disk, so that the bad-list, the log and the
  // result always name the place where the file really is.
  switch (cfg.FailedDisposition) {
    case config::Disposition::Rename: {
      std::string renamed = platform::names::StemPath(path) + ".BAD";
      RenameFile(path, renamed);
      // Judged on disk: the old name must be gone and the stem plus .BAD must exist before the
      // renamed path is reported.
      if (!platform::FileExists(path) && platform::FileExists(renamed)) {
        resultPath = renamed;
        status::WriteLog(name + " ReNamed to " + platform::names::FileNamePart(renamed));
      } else {
        status::WriteLog(name + " NOT ReNamed to " + platform::names::FileNamePart(renamed));
      }
      status::AppendLine(badList, resultPath);
      break;
    }
    case config::Disposition::Move: {
      const std::string relocate = cfg.RelocatePath.Text();
      // An empty RelocatePath counts as a failed move, so the file stays and the bad-list gets its
      // old path.
      if (!relocate.empty() && MoveToDirectory(path, relocate) == CopyOk) {
        resultPath = platform::names::WithBackslash(relocate) + name;
        status::WriteLog(name + " Moved to " + relocate);
      } else {
        status::WriteLog(name + " NOT Moved to " + relocate);
      }
      status::AppendLine(badList, resultPath);
      break;
    }
    case config::Disposition::Delete: {
      EraseFile(path);
      if (!platform::FileExists(path)) {
        resultPath.clear();
        status::WriteLog("File Erased: " + std::string(path));
      } else {
        status::WriteLog("File NOT Erased: " + std::string(path));
      }
      // The bad-list gets the original path whether or not the erase succeeded.
      status::AppendLine(badList, path);
      break;
    }
    default:  // None: the file stays as it is
      break;
  }
  // Set in every case, the None disposition included.
  state::SetRunResult(state::FileFailed);
}

}  // namespace app

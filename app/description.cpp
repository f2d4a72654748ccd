#include "app/description.h"

#include "app/activity_due.h"
#include "app/text_lines.h"
#include "config/config_record.h"
#include "platform/cp437.h"
#include "platform/dos_fs.h"
#include "platform/pstring.h"
#include "state/pipeline_state.h"
#include "state/run_state.h"
#include "status/status_screen.h"
#include "wildcat/file_record.h"

namespace app {

void ReadDescription(std::string_view workDir, std::string& description) {
  if (state::NestingLevel != 0 || !ActivityDue(config::Config.ReadDescWhen)) return;
  state::ClearRunState(state::DescriptionRead);
  if (workDir.empty()) return;

  const std::string dir(workDir);
  std::string file;
  if (platform::FileExists(dir + "\\FILE_ID.DIZ")) {
    file = dir + "\\FILE_ID.DIZ";
    status::ShowStatus(status::Step::Message, "Reading FILE_ID.DIZ file!");
  } else if (platform::FileExists(dir + "\\DESC.SDI")) {
    file = dir + "\\DESC.SDI";
    status::ShowStatus(status::Step::Message, "Reading DESC.SDI file!");
  } else {
    return;
  }

  TextLineReader text;
  if (text.Open(file) != 0) return;
  std::string first;
  text.Next(first);
  text.Close();
  // The board shows the description to callers: an ESC or BEL from an
  // upload must not reach their terminals. Each control character becomes a
  // blank; the page's high characters stay.
  if (!first.empty()) description = platform::ControlsReplaced(platform::Cut(first, wildcat::DescriptionLength), ' ');
  state::SetRunState(state::DescriptionRead);
}

}  // namespace app

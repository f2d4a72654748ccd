/*
 * Adds the comment file to a top-level ARJ or ZIP upload by running the configured comment
 * program. The archive's date and time are read before the program runs and written back after it.
 * Any other format only has its stamp rewritten.
 */
#include "app/archive_comment.h"

#include <string>

#include "app/activity_due.h"
#include "app/file_helpers.h"
#include "app/text_lines.h"
#include "config/config_record.h"
#include "exec/run_program.h"
#include "platform/dos_fs.h"
#include "platform/dos_path_text.h"
#include "state/pipeline_state.h"
#include "status/status_screen.h"

namespace app {

bool AddArchiveComment(std::string_view archive, uint32_t stamp, int64_t size) {
  const config::ConfigRecord& c = config::Config;
  const std::string comment = c.CommentFileName.Text();
  // ActivityDue comes last, so a deferral is recorded only for a top-level run whose comment file
  // exists.
  if (state::NestingLevel != 0 || !platform::FileExists(comment) || !ActivityDue(c.CommentWhen)) return false;

  // The archive's own date is put back afterwards, so the comment does not
  // make an old upload look new.
  GetFileStamp(archive, stamp, size);
  status::ShowStatus(status::Step::Comment, status::LastStatusText);
  const config::MethodIndex method = config::FindMethod("." + platform::names::ExtensionOf(archive));
  // ARJ takes the comment file joined to "-z", as in "-zCOMMENT.TXT"; ZIP gets it as a separate
  // argument after the archive.
  if (method == config::MethodArj)
    exec::RunProgram(c.ArjComment.Program.Text(),
                     c.ArjComment.Switches.Text() + " " + std::string(archive) + " -z" + comment);
  else if (method == config::MethodZip)
    exec::RunProgram(c.ZipComment.Program.Text(), c.ZipComment.Switches.Text() + " " + std::string(archive) + " " + comment);
  SetFileStamp(archive, stamp, size);
  status::DrawStatusScreen();
  return true;
}

}  // namespace app

/*
 * Packs a file or mask into an archive named from the source path's stem plus the method's
 * extension, using that method's configured packer. The packer runs with the folder of the files
 * as the current directory; the previous directory is kept in StartDirectory and restored
 * afterwards. Success needs a packer, a zero low byte of the exit status and a program that was
 * found. Any other outcome logs the code, sets RecompressFailed unless a result is already set,
 * removes a newly made archive and points newPath back at path.
 */
#include "app/compress_archive.h"

#include "app/file_helpers.h"
#include "config/config_record.h"
#include "config/utility_startup.h"
#include "exec/run_program.h"
#include "platform/dos_fs.h"
#include "platform/dos_path_text.h"
#include "state/run_state.h"
#include "state/start_state.h"
#include "status/log_file.h"
#include "status/status_screen.h"

namespace app {

namespace {

// PAK and SDN share the PAK packer. DWC and unknown methods have none, which always counts as a
// failure.
const config::CommandEntry* CompressCommandFor(config::MethodIndex method) {
  const config::ConfigRecord& c = config::Config;
  switch (method) {
    case config::MethodZip: return &c.ZipCompress;
    case config::MethodArj: return &c.ArjCompress;
    case config::MethodLzh: return &c.LzhCompress;
    case config::MethodArc: return &c.ArcCompress;
    case config::MethodDwc: return &c.DwcCompress;
    case config::MethodHyp: return &c.HypCompress;
    case config::MethodIce: return &c.IceCompress;
    case config::MethodPak:
    case config::MethodSdn: return &c.PakCompress;
    case config::MethodZoo: return &c.ZooCompress;
    default: return nullptr;
  }
}

}  // namespace

void CompressArchive(std::string_view path, std::string& newPath, config::MethodIndex method,
                     std::string_view filesMask, bool& failed, bool& compressedOk) {
  failed = false;
  compressedOk = false;
  // An index above MethodCount gets no extension. For example, a stem of C:\UP\FOO with MethodZip
  // gives C:\UP\FOO.ZIP.
  const std::string extension = method <= config::MethodCount ? std::string(config::MethodTable[method]) : "";
  newPath = platform::names::StemPath(path) + extension;
  status::ShowStatus(status::Step::Compress, status::LastStatusText);

  const config::CommandEntry* command = CompressCommandFor(method);
  // An archive that a failed packer leaves half-written must not take the
  // name the upload is to be renamed back to; one that was there before
  // (a file being added to it) is the upload itself and stays.
  const bool existedBefore = platform::FileExists(newPath);
  if (command != nullptr) {
    // The directory is saved before it changes so it can be restored once the packer returns.
    state::SetStartDirectory(platform::CurrentDirectory());
    const std::string folder = platform::names::DirectoryPart(filesMask);
    if (!folder.empty()) (void)platform::ChangeDirectory(folder);
    std::string arguments = command->Switches.Text();
    const std::string comment = config::Config.CommentFileName.Text();
    // ARJ takes the comment while packing, through -z, whenever the comment file exists.
    if (method == config::MethodArj && platform::FileExists(comment)) arguments += " -z" + comment;
    // The archive goes by its full newPath, but the files go by name part only, relative to the
    // folder made current.
    arguments += " " + newPath + " " + platform::names::FileNamePart(filesMask);
    exec::RunProgram(command->Program.Text(), arguments);
    (void)platform::ChangeDirectory(state::StartDirectory);
    status::DrawStatusScreen();
  }
  // A format without a packer has no exit code of its own to report.
  const int code = command != nullptr ? exec::LastExitStatus() & 0xFF : 0;
  // A packer that was not found fails even when the exit code reads 0.
  if (command != nullptr && code == 0 && exec::ProgramNotFound == 0) {
    status::ShowStatus(status::Step::Compress, "Compression Successful!");
    compressedOk = true;
    return;
  }
  status::ShowStatus(status::Step::Compress, "Compression NOT Successful!");
  status::WriteLog(" Compression Not Successful! Error Code: " + std::to_string(code));
  // Only the first failure of the run sets RunResult.
  if (state::RunResult == state::NothingFailed) state::SetRunResult(state::RecompressFailed);
  status::ShowStatus(status::Step::Compress, "Compress Error: " + std::to_string(code));
  status::WriteLog(status::LastStatusText);
  if (!existedBefore) EraseFile(newPath);
  failed = true;
  newPath = std::string(path);
}

}  // namespace app

/*
 * Writes the upload's description as DESC.SDI and copies or packs the files named in the add list
 * into the upload. Each of the two steps starts with an ActivityDue test; the description test is
 * the leftmost condition and so always runs, and the add test always runs after it. The deferral
 * recorded by the add test is therefore the one that stands when this function returns. In archive
 * mode each file is first placed on disk and then packed into the archive by CompressArchive, one
 * packer run per file.
 */
#include "app/add_files.h"

#include <string>

#include "app/activity_due.h"
#include "app/compress_archive.h"
#include "app/file_helpers.h"
#include "app/list_read_fault.h"
#include "app/text_lines.h"
#include "config/config_record.h"
#include "exec/program_search.h"
#include "platform/dos_fs.h"
#include "platform/dos_path_text.h"
#include "status/log_file.h"
#include "status/status_screen.h"

namespace app {

namespace {

// Packs one file into the archive itself; its outcome is shown by the packer
// step and otherwise not used.
void AddToArchive(std::string_view archiveName, const std::string& file) {
  std::string newPath;
  bool failed = false;
  bool compressedOk = false;
  // The packer is chosen by looking up "." plus the archive's extension, so FOO.ARJ is packed with
  // the ARJ method. The flags are locals: a failure shows only in the status, the log and
  // RunResult.
  CompressArchive(archiveName, newPath, config::FindMethod("." + platform::names::ExtensionOf(archiveName)), file, failed,
                  compressedOk);
}

// Writes the one-line DESC.SDI; false when it cannot be made.
bool WriteDescriptionFile(const std::string& file, std::string_view description) {
  platform::DosFile out;
  if (out.Create(file) != 0) return false;
  const std::string line = std::string(description) + "\r\n";
  const bool written = out.Write(line.data(), line.size()) == 0;
  // Close is attempted even after a failed write. The file counts only when both the write and the
  // close succeed.
  return out.Close() == 0 && written;
}

// An add-list entry, looked for as the runner looks for programs: a name
// with a folder only as given; a bare name in the current directory, the
// program's own folder, then along the PATH. Any plain file counts.
bool FindAddedFile(const std::string& entry, std::string& found) {
  // An entry holding a backslash or a colon has a folder or drive of its own. An entry found as
  // given also takes this branch. Neither is ever looked for along the program folders.
  if (entry.find_first_of("\\:") != std::string::npos || platform::FileExists(entry)) {
    // A folder entry can reach this point without existing; it is then dropped and not searched
    // for.
    if (!platform::FileExists(entry)) return false;
    return platform::ToDosPath(entry, found);
  }
  for (const std::string& hostFolder : exec::ProgramFolders()) {
    std::string folder;
    // A folder with no DOS form is skipped, since no DOS path could name the candidate.
    if (!platform::HostToDos(hostFolder, folder)) continue;
    const std::string candidate = platform::names::WithBackslash(folder) + entry;
    if (platform::FileExists(candidate)) {
      found = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace

uint16_t AddFilesAndDescription(std::string_view workDir, bool inArchive, std::string_view archiveName,
                                std::string_view description) {
  const config::ConfigRecord& c = config::Config;
  const std::string dir(workDir);
  // Nothing is written when FILE_ID.DIZ or DESC.SDI is already there, so an upload's own
  // description is never replaced.
  if (ActivityDue(c.WriteDescWhen) && !description.empty() && !dir.empty() &&
      !platform::FileExists(dir + "\\DESC.SDI") && !platform::FileExists(dir + "\\FILE_ID.DIZ")) {
    const std::string descFile = dir + "\\DESC.SDI";
    if (WriteDescriptionFile(descFile, description)) {
      if (inArchive) {
        status::ShowStatus(status::Step::AddDelete, "Compressing DESC.SDI file!");
        AddToArchive(archiveName, descFile);
      } else {
        status::ShowStatus(status::Step::AddDelete, "Adding DESC.SDI file!");
      }
    }
  }

  // A step that is not due, or a missing add list, returns 0, the same value as a clean close.
  if (!ActivityDue(c.AddWhen)) return 0;
  status::ShowStatus(status::Step::AddDelete, status::LastStatusText);
  const std::string listName = c.AddListFileName.Text();
  if (!platform::FileExists(listName)) return 0;

  TextLineReader list;
  if (uint16_t rc = list.Open(listName); rc != 0) ListReadFault(listName, rc);
  std::string line;
  while (list.Next(line)) {
    // Without a work directory no entry can be checked against it, so every line is skipped.
    if (line.empty() || dir.empty()) continue;
    const std::string name = platform::names::FileNamePart(line);
    // A name already present in the work directory is skipped, so no upload member is overwritten.
    // For example, "C:\BBS\AD.TXT" is skipped when dir\AD.TXT exists.
    if (name.empty() || platform::FileExists(dir + "\\" + name)) continue;
    std::string found;
    if (!FindAddedFile(line, found)) continue;
    if (inArchive) {
      status::ShowStatus(status::Step::AddDelete, "Compressing " + name + " file!");
      status::WriteLogIndented(status::LastStatusText);
      AddToArchive(archiveName, found);
    } else {
      status::ShowStatus(status::Step::AddDelete, "Adding " + name + " file!");
      status::WriteLogIndented(status::LastStatusText);
      CopyToDirectory(found, dir);
    }
  }
  // A read error hit while looping is reported only after the loop has ended.
  if (list.Error() != 0) ListReadFault(listName, list.Error());
  return list.Close();
}

}  // namespace app

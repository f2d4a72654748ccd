// The per-file pipeline. Every step that is handed the verdict clears it on
// entry and sets it on failure, so a later step can undo an earlier verdict;
// only a failed virus scan and a too deep nesting are kept to the end.
#include "app/process_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/activity_due.h"
#include "app/add_files.h"
#include "app/archive_comment.h"
#include "app/compress_archive.h"
#include "app/delete_list.h"
#include "app/description.h"
#include "app/extract_archive.h"
#include "app/failed_file.h"
#include "app/file_helpers.h"
#include "app/image_steps.h"
#include "app/list_files.h"
#include "app/parked_upload.h"
#include "app/teledisk.h"
#include "app/upload_budget.h"
#include "app/virus_scan.h"
#include "app/work_directory.h"
#include "config/choices.h"
#include "config/config_record.h"
#include "config/day_number.h"
#include "config/methods.h"
#include "isam/isam_status.h"
#include "platform/dos_fs.h"
#include "platform/dos_path_text.h"
#include "platform/pstring.h"
#include "state/pipeline_state.h"
#include "state/run_state.h"
#include "status/activity_file.h"
#include "status/append_line.h"
#include "status/caller_screen.h"
#include "status/date_texts.h"
#include "status/log_file.h"
#include "status/statistics.h"
#include "status/status_screen.h"
#include "status/version.h"
#include "wildcat/file_update.h"

namespace app {

namespace {

constexpr size_t ExtensionLength = 4;
// Start values from which the work directory's members pull the stamp down
// (oldest) or up (youngest).
constexpr uint32_t OldestStart = 2147483646;
constexpr uint32_t YoungestStart = 0;

bool HasDirectory(std::string_view path) { return path.find_first_of("\\:") != std::string_view::npos; }

int32_t ToLongint(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The extension of the default method ("" for a method the table lacks).
std::string DefaultTarget() {
  const config::MethodIndex method = config::Config.DefaultMethod;
  return method <= config::MethodCount ? std::string(config::MethodTable[method]) : std::string();
}

// The extension the upload is to have once processed.
std::string TargetFor(std::string_view dottedExtension) {
  const config::ConfigRecord& cfg = config::Config;
  const config::MethodIndex method = config::FindMethod(dottedExtension);
  if (dottedExtension == ".GIF") return cfg.GifToJpgSelect ? ".JPG" : ".GIF";
  if (dottedExtension == ".JPG") return cfg.JpgToGifSelect ? ".GIF" : ".JPG";
  if (config::TeleDiskMethods.Contains(method)) return std::string(dottedExtension);
  if (config::ArchiveMethods.Contains(method)) return DefaultTarget();
  // The whole extension: OriginalExtension holds only what the screens show.
  if (cfg.CompressNonCompressed && dottedExtension != ".EXE") return DefaultTarget();
  return std::string(dottedExtension);
}

// "mm/dd/yy" of a day number.
std::string ShortDate(uint16_t dayNumber) {
  config::CalendarDate d = config::DateFromDayNumber(dayNumber);
  char text[16];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", d.Month % 100, d.Day % 100, d.Year % 100);
  return text;
}

// The plain files directly in the work directory, in search order, taken
// before any of them is processed: the steps add and rename files there.
std::vector<std::string> MembersOf(const std::string& workDir) {
  std::vector<platform::DirEntry> entries;
  std::vector<std::string> members;
  constexpr uint8_t plainFiles = platform::AttrReadOnly | platform::AttrHidden | platform::AttrSystem |
                                 platform::AttrArchive;
  if (platform::FindFiles(workDir + "\\*.*", plainFiles, entries) != platform::DosOk) return members;
  for (const platform::DirEntry& e : entries)
    if ((e.attr & (platform::AttrDirectory | platform::AttrVolumeId)) == 0) members.push_back(workDir + "\\" + e.name);
  return members;
}

// One call's working values.
struct FileJob {
  std::string path;
  bool failed = false;
  bool compressedOk = false;
  bool recompress = false;
  std::string workDir;
  std::string target;
  uint32_t stamp = 0;
  int64_t size = 0;
  int64_t sizeAfter = 0;
  std::string resultPath;
  std::string description;
  bool topLevel = false;
  bool scanFailed = false;  // the virus scan failed (virus, abnormal end, no scanner)
  std::string dottedExtension;
  config::MethodIndex method = config::MethodUnknown;
  std::string boardDescription;  // the board's description, as the database update found or wrote it
  uint16_t isamError = 0;        // the last engine failure of this file's database updates
};

// The file's database updates report their engine failures; the log names the last.
void NoteIsamError(FileJob& job, uint16_t isamError) {
  if (isamError != 0) job.isamError = isamError;
}

// The checks of a top-level file before it is opened: the run's per-upload
// values start afresh, a file in a folder of the NOT list or already in the
// DID list is skipped, the target format is chosen, and the board's record
// is looked up; a new name that another record already has fails the upload
// as a duplicate. False when the file is skipped or was rejected as a
// duplicate (it is then fully handled).
bool TopLevelChecks(FileJob& job) {
  const config::ConfigRecord& cfg = config::Config;
  state::SetOriginalExtension(platform::Cut(job.dottedExtension, ExtensionLength));
  job.boardDescription.clear();
  job.description.clear();
  state::SetDeferredToEvent(false);
  state::SetNestingLimitHit(false);
  StartUploadBudget();
  state::SetTopFileName(job.path);

  std::string directory = platform::names::DirectoryPart(job.path);
  if (!directory.empty() && directory.back() == '\\') directory.pop_back();
  const std::string notList = cfg.NotListFileName.Text();
  if (platform::FileExists(notList) && ListContains(notList, directory)) return false;
  const std::string didList = cfg.DidListFileName.Text();
  if (cfg.SelectiveScan && platform::FileExists(didList) && ListContains(didList, job.path)) return false;

  job.target = TargetFor(job.dottedExtension);
  state::SetTargetExtension(platform::Cut(job.target, ExtensionLength));
  // The caller's window is sent once per file and shows both extensions:
  // the target is known before it goes out.
  if (state::HasState(state::CallerLinkActive)) status::ShowCallerScreen();

  const std::string fileName = platform::names::FileNamePart(job.path);
  const wildcat::FileUpdateResult lookup = wildcat::UpdateWildcatFile(
      fileName, platform::names::StemOf(job.path) + job.target, false, ToLongint(job.size), job.stamp, "", false, job.path);
  job.boardDescription = lookup.description;
  NoteIsamError(job, lookup.isamError);

  if (job.dottedExtension != job.target && cfg.DefaultMethod != config::MethodNone && lookup.duplicate) {
    job.failed = true;
    state::SetRunResult(state::FileFailed);
    status::ShowStatus(status::Step::Message, fileName + " Already Exists on BBS!");
    status::WriteLog(fileName + " already exists in Wildcat Database!");
    DisposeFailedFile(job.path, job.resultPath);
    const wildcat::FileUpdateResult marked =
        wildcat::UpdateWildcatFile(fileName, platform::names::FileNamePart(job.resultPath), true,
                                   ToLongint(job.sizeAfter), job.stamp, job.description, true, job.resultPath);
    NoteIsamError(job, marked.isamError);
    return false;
  }
  return true;
}

// An archive: unpack, scan, describe and process every member.
void UnpackArchive(FileJob& job, bool& extracted) {
  const config::ConfigRecord& cfg = config::Config;
  if (job.topLevel) {
    if (cfg.TimeStampOption == config::TimeStamp::Oldest) job.stamp = OldestStart;
    if (cfg.TimeStampOption == config::TimeStamp::Youngest) job.stamp = YoungestStart;
  }
  if (state::NestingLevel >= state::MaxNestingLevel) {
    // Deeper than any honest upload nests: likely an archive that holds
    // itself. It stays packed inside its parent and fails the upload.
    job.failed = true;
    state::SetNestingLimitHit(true);
    status::ShowStatus(status::Step::Message, "FAILED: Archives nested too deep!");
    status::WriteLog(platform::names::FileNamePart(job.path) + " NOT Unpacked: archives nested deeper than " +
                     std::to_string(state::MaxNestingLevel) + " levels!");
    return;
  }
  ExtractArchive(job.path, job.workDir, job.failed);
  if (job.failed) return;
  extracted = true;
  ScanForViruses(job.workDir + "\\*.*", job.failed);
  job.scanFailed = job.failed;
  ReadDescription(job.workDir, job.description);
  state::SetNestingLevel(state::NestingLevel + 1);
  for (const std::string& member : MembersOf(job.workDir)) ProcessFile(member);
  state::SetNestingLevel(state::NestingLevel - 1);
  job.recompress = true;
}

// Any other file: scan, test or convert, or prepare a plain file for packing.
void HandleOtherFile(FileJob& job) {
  const config::ConfigRecord& cfg = config::Config;
  if (job.topLevel) {
    ScanForViruses(job.path, job.failed);
    job.scanFailed = job.failed;
  }
  if (config::TeleDiskMethods.Contains(job.method)) {
    TestTeleDisk(job.path, job.resultPath, job.failed);
    job.recompress = false;
    return;
  }
  if (job.dottedExtension == ".JPG" || job.dottedExtension == ".GIF") {
    ProcessImage(job.path, job.resultPath, job.failed);
    job.recompress = false;
    return;
  }
  if (job.topLevel && cfg.CompressNonCompressed && job.dottedExtension != ".EXE") {
    job.workDir = MakeWorkDirectory();
    // Without its copy in the work directory the file must not be packed:
    // the packer would make an archive without it and the file be erased.
    if (!job.workDir.empty() && CopyToDirectory(job.path, job.workDir) == CopyOk) {
      job.recompress = true;
      return;
    }
  }
  job.resultPath = job.path;
  if (job.topLevel && cfg.SelectiveScan) status::AppendLine(cfg.DidListFileName.Text(), job.resultPath);
}

// Packing: the old file is set aside as ".$$$" while the work directory is
// packed, and comes back when packing fails. An upload keeps its parked
// original until the board's record names the new archive (FinishTopLevel),
// so that a run ending before can put it back; a member's goes at once.
void PackWorkDirectory(FileJob& job) {
  const config::ConfigRecord& cfg = config::Config;
  const std::string parked = platform::names::StemPath(job.path) + ".$$$";
  auto notConverted = [&] {
    status::WriteLog("File NOT Converted because " + platform::names::FileNamePart(parked) + " already exists!");
    status::ShowStatus(status::Step::Compress, "NOT Compressed file already exists!");
  };
  // Packing now could merge into the old file or erase the other one. A file
  // whose name differs from the upload's in case alone would answer to the
  // upload's name once it is set aside, and the packer would add to it.
  if (platform::FileExists(parked) || platform::NameSharedByCase(job.path)) {
    notConverted();
    return;
  }
  ParkUpload(job.path, parked, platform::names::StemPath(job.path) + DefaultTarget());
  if (platform::RenameFile(job.path, parked) != platform::DosOk || !platform::FileExists(parked)) {
    ForgetParkedUpload();  // not set aside: nothing of it to put back
    notConverted();
    return;
  }
  CompressArchive(job.path, job.resultPath, cfg.DefaultMethod, job.workDir + "\\*.*", job.failed, job.compressedOk);
  if (job.compressedOk) {
    ParkedUploadResult(job.resultPath);
    if (!job.topLevel) ParkedUploadDone();
    return;
  }
  // Whatever a failed packer left under the old name is not the upload.
  PutBackParkedUpload();
  job.resultPath = job.path;
}

// After the members: repack the work directory, or edit the kept archive in place.
void Repack(FileJob& job) {
  const config::ConfigRecord& cfg = config::Config;
  const std::string delList = cfg.DelListFileName.Text();
  const bool sameFormat = job.method == cfg.DefaultMethod;
  const bool keep = job.topLevel && cfg.ExcludeRecompress && sameFormat;
  if (keep) {
    job.resultPath = job.path;
    ApplyDeleteList(job.workDir, delList, true, job.path);
    AddFilesAndDescription(job.workDir, true, job.path, job.boardDescription);
    if (platform::names::ExtensionOf(job.path) == "ARJ" && ActivityDue(cfg.CommentWhen))
      AddArchiveComment(job.resultPath, job.stamp, job.sizeAfter);
  } else {
    ApplyDeleteList(job.workDir, delList, false, job.path);
    AddFilesAndDescription(job.workDir, false, job.path, job.boardDescription);
  }

  const std::string converted = platform::names::StemPath(job.path) + job.target;
  if (!sameFormat && platform::FileExists(converted)) {
    status::WriteLog("File NOT Converted because " + platform::names::StemOf(job.path) + job.target + " already exists!");
    status::ShowStatus(status::Step::Compress, "NOT Compressed file already exists!");
    return;
  }
  if (!(cfg.ExcludeRecompress && sameFormat) && ActivityDue(cfg.CompressWhen)) PackWorkDirectory(job);
  if (job.topLevel && cfg.SelectiveScan) status::AppendLine(cfg.DidListFileName.Text(), job.resultPath);
}

// The end of a top-level file: the ZIP comment, the age checks, the failed
// file's disposition, the verdict on screen and in the log, the board's
// record, the activity log, the event run's list and the run totals.
void FinishTopLevel(FileJob& job) {
  const config::ConfigRecord& cfg = config::Config;
  // The comment makes the archive longer; the board records its real size.
  if (platform::names::ExtensionOf(job.resultPath) == "ZIP" && AddArchiveComment(job.resultPath, job.stamp, job.sizeAfter))
    SetFileStamp(job.resultPath, job.stamp, job.sizeAfter);

  // A repack that succeeds does not make an infected or unscanned upload
  // sound, nor one that held archives nested too deep to be looked into or
  // unpacked to more than its budget.
  if (job.scanFailed || state::NestingLimitHit || Budget.exceeded) job.failed = true;
  if (cfg.RejectBasis == config::Reject::ByAge && status::FileAgeDays(job.stamp) > cfg.MaxAgeDays) {
    status::ShowStatus(status::Step::Message, "FAILED: Older than " + std::to_string(cfg.MaxAgeDays) + " days!");
    status::WriteLog(platform::names::FileNamePart(job.resultPath) + " " + status::LastStatusText);
    job.failed = true;
  }
  if (cfg.RejectBasis == config::Reject::ByDate && status::FileDateBefore(job.stamp)) {
    status::ShowStatus(status::Step::Message, "FAILED: Older than " + ShortDate(cfg.OldestDate) + "!");
    status::WriteLog(platform::names::FileNamePart(job.resultPath) + " " + status::LastStatusText);
    job.failed = true;
  }

  if (job.failed) {
    // After a conversion the upload lies under its new name; the old one is gone.
    const std::string failedFile = platform::FileExists(job.resultPath) ? job.resultPath : job.path;
    DisposeFailedFile(failedFile, job.resultPath);
  } else {
    status::WriteLog(platform::names::FileNamePart(job.resultPath) + " OK! " + status::FileAgeText(job.stamp));
  }
  // The sysop at the console sees every upload's verdict, in the words the
  // board and the log use.
  const std::string verdict =
      platform::names::FileNamePart(job.path) + (job.failed ? " did not pass scan!" : " OK!");
  status::ShowStatus(status::Step::Message, verdict);

  ParkedUploadResult(job.resultPath);

  if (state::HasState(state::WildcatConfigLoaded)) status::ShowStatus(status::Step::UpdateWildcat, status::LastStatusText);
  const wildcat::FileUpdateResult update =
      wildcat::UpdateWildcatFile(platform::names::FileNamePart(job.path), platform::names::FileNamePart(job.resultPath), true,
                                 ToLongint(job.sizeAfter), job.stamp, job.description, job.failed, job.resultPath);
  job.boardDescription = update.description;
  NoteIsamError(job, update.isamError);
  // The board's record names the new archive now (or never will): the
  // original is no longer needed to put the upload back.
  ParkedUploadDone();
  if (update.rewritten) {
    status::SetLastStatusText("Wildcat Updated Successfully!");
    status::ShowStatus(status::Step::UpdateWildcat, status::LastStatusText);
    status::WriteLog("  WC! DESC: " + job.boardDescription);
  }
  if (job.isamError != 0 && job.isamError != isam::IsamKeyNotFound)
    status::WriteLog("    * Filer Error: " + std::to_string(job.isamError));

  if (state::RunMode == state::RunModeValue::Upload && cfg.WriteActivityLog)
    status::AppendLine(status::ActivityFileName(), "      # Checked by " + std::string(status::ProductName) + " " +
                                                       std::string(status::VersionText));
  if (state::DeferredToEvent) status::AppendLine(state::FileListName, job.path);

  status::CountFileDone(ToLongint(job.size), ToLongint(job.sizeAfter));
  // A failed upload ends on its verdict; a passed one on the database's
  // answer when there was one, else on its verdict.
  status::ShowStatus(status::Step::Message, job.failed ? verdict : status::LastStatusText);
}

}  // namespace

void ProcessFile(std::string_view givenPath) {
  const config::ConfigRecord& cfg = config::Config;
  FileJob job;
  job.topLevel = state::NestingLevel == 0;
  job.target = DefaultTarget();

  // Never cut: a cut path names another file, or none, and the upload would
  // go unchecked.
  job.path = std::string(givenPath);
  if (!HasDirectory(job.path) && platform::FileExists(job.path))
    job.path = platform::names::WithBackslash(platform::CurrentDirectory()) + job.path;
  job.resultPath = job.path;

  platform::DosFile file;
  if (!GetFileStamp(job.path, file, job.stamp, job.size) || job.size == 0) return;
  job.sizeAfter = job.size;
  job.dottedExtension = "." + platform::names::ExtensionOf(job.path);
  job.method = config::FindMethod(job.dottedExtension);
  const bool archive = config::ArchiveMethods.Contains(job.method);
  // A member that is no archive, disk image or picture is left as it is, and
  // its stamp goes back through the handle that read it. Any other file may
  // be replaced by its steps, so it is looked up again by name.
  const bool leftAsIs = !job.topLevel && !archive && !config::TeleDiskMethods.Contains(job.method) &&
                        job.dottedExtension != ".JPG" && job.dottedExtension != ".GIF";
  if (!leftAsIs) (void)file.Close();

  if (job.topLevel && !TopLevelChecks(job)) return;

  const uint32_t ownStamp = job.stamp;
  bool extracted = false;
  if (archive)
    UnpackArchive(job, extracted);
  else
    HandleOtherFile(job);

  if (job.recompress && cfg.DefaultMethod != config::MethodNone) Repack(job);

  if (!job.workDir.empty()) ClearWorkDirectory(job.workDir, job.stamp);
  // No member stamp collected: the archive keeps the stamp it had.
  if (archive && job.topLevel &&
      (!extracted || (cfg.TimeStampOption == config::TimeStamp::Oldest && job.stamp == OldestStart) ||
       (cfg.TimeStampOption == config::TimeStamp::Youngest && job.stamp == YoungestStart)))
    job.stamp = ownStamp;
  if (leftAsIs)
    (void)file.SetStamp(job.stamp);
  else
    SetFileStamp(job.resultPath, job.stamp, job.sizeAfter);

  if (!job.topLevel) return;
  FinishTopLevel(job);
}

}  // namespace app

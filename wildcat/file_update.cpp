#include "wildcat/file_update.h"

#include <string>
#include <vector>

#include "config/config_record.h"
#include "config/day_number.h"
#include "isam/isam.h"
#include "platform/bytes.h"
#include "platform/dos_fs.h"
#include "platform/dos_path_text.h"
#include "platform/pstring.h"
#include "state/node_state.h"
#include "state/run_state.h"
#include "status/log_file.h"
#include "status/status_screen.h"
#include "wildcat/database_node.h"
#include "wildcat/file_area.h"
#include "wildcat/file_keys.h"
#include "wildcat/file_record.h"
#include "wildcat/find_file.h"
#include "wildcat/isam_retry.h"
#include "wildcat/keywords.h"
#include "wildcat/makewild_record.h"
#include "wildcat/node_number.h"

namespace wildcat {

namespace {

constexpr std::string_view DatabaseName = "Allfiles";

struct Arguments {
  std::string oldName;
  std::string newName;
  bool writeRecord;
  int32_t fileSize;
  uint32_t fileStamp;
  std::string description;
  bool failed;
  std::string filePath;
};

std::string BtreeError(uint16_t st) { return std::string(BtreeErrorText) + std::to_string(st); }

// Engine calls on the open file database, each waiting out busy nodes and
// leaving its failure in LastIsamError.
uint16_t WriteLock(isam::FileBlock* fb) {
  return NoteIsamStatus(IsamRetry([fb] { return isam::WriteLockFileBlock(fb); }));
}
uint16_t Unlock(isam::FileBlock* fb) {
  return NoteIsamStatus(IsamRetry([fb] { return isam::UnlockFileBlock(fb); }));
}
uint16_t Close(isam::FileBlock* fb) {
  return NoteIsamStatus(IsamRetry([fb] { return isam::CloseFileBlock(fb); }));
}

isam::FileBlock* OpenFileDatabase() {
  const std::string name = MakeWild.DatabaseDir.Text() + std::string(DatabaseName);
  const bool saveMode = MakeWild.SaveModeCode == SaveModeOn;
  const bool shared = MakeWild.NetworkType != 0;
  isam::FileBlock* fb = nullptr;
  NoteIsamStatus(IsamRetry([&] {
    fb = isam::OpenFileBlock(name, false, false, saveMode, shared);
    return fb != nullptr ? isam::IsamOk : isam::IsamStatus();
  }));
  return fb;
}

// The record's date and time fields from a DOS stamp.
void SetFileDate(WildcatFileRecord& record, uint32_t stamp) {
  const platform::StampParts parts = platform::UnpackStamp(stamp);
  record.FileDate = config::DayNumber(parts.year, parts.month, parts.day);
  record.FileTime = parts.hour * 3600 + parts.minute * 60 + parts.second;
}

// The look-up and the rewrite on the open file database; `locked` tells the
// caller to give the write lock back.
bool UpdateOpenDatabase(isam::FileBlock* fb, const Arguments& a, FileUpdateResult& found, bool& locked) {
  if (a.newName != a.oldName) {
    int32_t other = 0;
    found.duplicate = FindFileByName(fb, a.newName, other);
  }
  int32_t ref = 0;
  if (!FindFileByName(fb, a.oldName, ref)) return false;

  // Without the lock another node may be changing the same pages: reading
  // on would risk its work and ours.
  if (WriteLock(fb) != isam::IsamOk) return false;
  locked = true;

  std::vector<uint8_t> buffer(MaxFileRecordSize);
  size_t got = 0;
  uint16_t st = NoteIsamStatus(IsamRetry([&] { return isam::ReadVarRecord(fb, ref, buffer, got); }));
  if (st != isam::IsamOk) {
    status::SetLastStatusText(BtreeError(st));
    return false;
  }
  buffer.resize(got);
  const WildcatFileRecord old = DecodeFileRecord(buffer);
  WildcatFileRecord work = old;
  found.description = old.Description.Text();
  const bool newDescription = state::HasState(state::DescriptionRead);

  if (!FileInArea(a.filePath, old.AreaNumber)) return false;
  if (a.failed) {
    work.FileFlags |= FlagFailed;
  } else {
    work.FileFlags &= static_cast<uint16_t>(~FlagFailed);
  }
  if (found.duplicate || !a.writeRecord) return false;

  // A record whose extended length claims more than it holds (or more than
  // the board allows) would be written back with bytes it never had: leave
  // it to the board's own repair.
  const size_t claimed = FileRecordFixedSize + platform::GetU16(old.Fixed, ExtendedLengthAt);
  if (got < claimed) {
    st = NoteIsamStatus(isam::IsamStructureDamaged);
    status::SetLastStatusText(BtreeError(st));
    return false;
  }

  work.FileSize = a.fileSize;
  if (config::Config.UpdateWildcatDate) SetFileDate(work, a.fileStamp);
  work.FileName = a.newName;
  if (newDescription) {
    work.Description = a.description;
    MakeKeywords(a.description, work.Keywords);
    state::ClearRunState(state::DescriptionRead);
  }
  const std::vector<uint8_t> bytes = EncodeFileRecord(work);
  // The record and its keys change as one update: in save mode a node
  // killed half-way leaves the old record with its old keys or the new
  // record with its new keys, never a mixture.
  st = NoteIsamStatus(IsamRetry([fb] { return isam::BeginUpdate(fb); }));
  if (st == isam::IsamOk) st = NoteIsamStatus(IsamRetry([&] { return isam::WriteVarRecord(fb, ref, bytes); }));
  if (st != isam::IsamOk) {
    (void)isam::EndUpdate(fb);  // undoes what was begun; the failure told is st
    status::SetLastStatusText(BtreeError(st));
    return false;
  }
  UpdateFileKeys(fb, old, work, ref);
  st = NoteIsamStatus(isam::EndUpdate(fb));
  if (st != isam::IsamOk) {
    status::SetLastStatusText(BtreeError(st));
    return false;
  }
  if (newDescription) found.description = work.Description.Text();
  status::SetLastStatusText(std::string(UpdateDoneText));
  return true;
}

bool RunUpdate(const Arguments& a, FileUpdateResult& found) {
  if (!state::HasState(state::WildcatConfigLoaded)) return false;

  if (!StartDatabaseNode()) {
    if (state::NodeNumber != 0) NoteIsamStatus(isam::IsamStatus());
    ReleaseAutoNode(MakeWild.DefaultNode);
    return false;
  }
  if (!isam::AllocateSectionBuffer()) {
    uint16_t st = isam::IsamStatus();
    NoteIsamStatus(st != isam::IsamOk ? st : isam::IsamNoFileBlockMemory);
    (void)isam::StopIsam();
    ReleaseAutoNode(MakeWild.DefaultNode);
    return false;
  }

  bool result = false;
  if (isam::FileBlock* fb = OpenFileDatabase(); fb != nullptr) {
    bool locked = false;
    result = UpdateOpenDatabase(fb, a, found, locked);
    // Without save mode giving the lock back publishes the changed index
    // pages and closing writes the headers: a record is only updated once
    // both worked. In save mode it was on the disk when the update ended.
    uint16_t st = locked ? Unlock(fb) : isam::IsamOk;
    uint16_t closed = Close(fb);
    if (st == isam::IsamOk) st = closed;
    if (result && st != isam::IsamOk && MakeWild.SaveModeCode != SaveModeOn) {
      status::SetLastStatusText(BtreeError(st));
      result = false;
    }
  }
  isam::FreeSectionBuffer();
  (void)isam::StopIsam();
  ReleaseAutoNode(MakeWild.DefaultNode);
  return result;
}

}  // namespace

FileUpdateResult UpdateWildcatFile(const FileUpdate& u) {
  FileUpdateResult found;
  // The board's name field holds 12 characters, so a longer name is none of
  // its records: cut, it would find, reject as a duplicate or rewrite another
  // upload's record.
  if (u.oldName.size() > FileNameLength || u.newName.size() > FileNameLength) return found;
  Arguments a{platform::names::Upper(u.oldName),
              platform::names::Upper(u.newName),
              u.writeRecord,
              u.fileSize,
              u.fileStamp,
              platform::Cut(u.description, DescriptionLength),
              u.failed,
              std::string(u.filePath)};  // whole: a cut path lies in another folder
  ClearLastIsamError();
  found.rewritten = RunUpdate(a, found);
  found.isamError = LastIsamError;
  return found;
}

FileUpdateResult UpdateWildcatFile(std::string_view oldName, std::string_view newName, bool writeRecord, int32_t fileSize,
                       uint32_t fileStamp, std::string_view description, bool failed, std::string_view filePath) {
  return UpdateWildcatFile(
      FileUpdate{oldName, newName, writeRecord, fileSize, fileStamp, description, failed, filePath});
}

void UpdateFileKeys(isam::FileBlock* fb, const WildcatFileRecord& oldRecord, const WildcatFileRecord& newRecord,
                    int32_t ref) {
  for (int key = 1; key < KeywordKeyNumber; ++key) {
    const std::string before = BuildFileKey(oldRecord, key);
    const std::string after = BuildFileKey(newRecord, key);
    if (before == after) continue;
    // The replacement goes in only where the old entry came out, so a
    // record never ends up under two keys of one index.
    if (!before.empty() && NoteIsamStatus(isam::RemoveKey(fb, key, ref, before)) != isam::IsamOk) continue;
    if (!after.empty()) NoteIsamStatus(isam::InsertKey(fb, key, ref, after));
  }
  for (int slot = 0; slot < KeywordSlots; ++slot) {
    const std::string after = KeywordKey(newRecord.Keywords[slot].Text());
    if (after.empty() || after == KeywordKey(oldRecord.Keywords[slot].Text())) continue;
    uint16_t st = isam::InsertKey(fb, KeywordKeyNumber, ref, after);
    // An entry that is there already (a keyword the record had before, in
    // another slot) is what was wanted.
    if (st != isam::IsamOk && st != isam::IsamDuplicateKey) {
      NoteIsamStatus(st);
      status::WriteLog(KeywordErrorLog);
    }
  }
}

}  // namespace wildcat

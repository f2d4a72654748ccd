/*
 * Rebuilds the board's file database from its data file. RebuildFileDatabase refuses while a node
 * holds the dialog file's locks or a process has a file open, then scans the records.
 * BuildNewFiles writes them, with every key the update would give, into files under a temporary
 * name, and CarryHeaderBytes copies the old header bytes beyond the engine's fields. Unreadable
 * and stray slots go to a .REJ file. The old files are then kept under .DA~, .IX~ and .DI~ names,
 * the old data file is marked, and the new files take the old names.
 */
#include "wildcat/file_database_rebuild.h"

#include <array>
#include <cstdio>
#include <unordered_set>

#include "isam/dialog_file.h"
#include "isam/engine.h"
#include "isam/file_format.h"
#include "isam/fileblock.h"
#include "isam/fileblock_create.h"
#include "isam/fileblock_reader.h"
#include "isam/isam.h"
#include "isam/isam_status.h"
#include "isam/journal_check.h"
#include "platform/bytes.h"
#include "platform/dos_fs.h"
#include "platform/dos_path_text.h"
#include "wildcat/file_database_scan.h"
#include "wildcat/file_keys.h"
#include "wildcat/file_record.h"

namespace wildcat {

namespace {

// Nodes of the largest board the locks are laid out for.
constexpr int LockedNodes = 50;

std::string Status(uint16_t st) { return "status " + std::to_string(st); }

// name with its extension replaced.
std::string WithExtension(const std::string& dataName, const std::string& ext) {
  // Keeps the name up to and including its last dot: "FILES.DAT" with "REJ" gives "FILES.REJ".
  // Without a dot, rfind gives npos, npos + 1 wraps to 0, and the result is ext alone.
  return dataName.substr(0, dataName.rfind('.') + 1) + ext;
}

// The fileblock name of the new files: the last character of the name
// becomes '$', beside the old files.
std::string TemporaryName(const std::string& name) {
  std::string base = platform::names::FileNamePart(name);
  const std::string dir = platform::names::DirectoryPrefix(name);
  // A base of eight or more characters is cut to seven, so that with the '$' it stays within
  // eight: "FILEDATA" becomes "FILEDAT$", and a shorter base such as "FILES" becomes "FILES$".
  if (base.size() >= 8) base.resize(7);
  return dir + base + "$";
}

// The locks every node takes to read or change the fileblock, held for the
// whole rebuild: no node can be inside an operation or open it meanwhile.
class NodeLocks {
 public:
  ~NodeLocks() { Release(); }
  uint16_t Take(const std::string& dialogName, int keyCount) {
    // Without a dialog file there are no locks to take, and the rebuild goes on.
    if (!platform::FileExists(dialogName)) return platform::DosOk;
    if (uint16_t rc = file_.Open(dialogName, platform::OpenMode::ReadWrite); rc != platform::DosOk) return rc;
    // The node-area lock spans ChangeSlotBytes(keyCount) for each of LockedNodes + 1 slots, that
    // is 51 of them.
    length_ = static_cast<int64_t>(isam::ChangeSlotBytes(keyCount)) * (LockedNodes + 1);
    // The gate is locked before the node area. A flag is set after each lock, so Release, which
    // the destructor calls, unlocks just what was taken, also when the second lock fails.
    if (uint16_t rc = file_.Lock(isam::GateOffset, 1); rc != platform::DosOk) return rc;
    gate_ = true;
    if (uint16_t rc = file_.Lock(isam::NodeAreaOffset, length_); rc != platform::DosOk) return rc;
    slots_ = true;
    return platform::DosOk;
  }
  void Release() {
    if (slots_) file_.Unlock(isam::NodeAreaOffset, length_);
    if (gate_) file_.Unlock(isam::GateOffset, 1);
    slots_ = gate_ = false;
    file_.Close();
  }

 private:
  platform::DosFile file_;
  int64_t length_ = 0;
  bool gate_ = false;
  bool slots_ = false;
};

// The index layout of the old files where their headers can be read, else
// the board's own.
std::vector<isam::IndexSpec> IndexSpecs(isam::FileBlockReader& reader, bool indexRead) {
  // Without readable index headers the board's own layout is used. Otherwise each old index's key
  // length and duplicates flag are copied, so the new files keep the old layout even where it
  // differs from the board's.
  std::vector<isam::IndexSpec> specs(FileIndexSpecs.begin(), FileIndexSpecs.end());
  if (!indexRead) return specs;
  specs.clear();
  for (int i = 1; i <= reader.KeyCount(); ++i) specs.push_back({reader.Desc(i).keyLength, reader.Desc(i).duplicates});
  return specs;
}

std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string out;
  char cell[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(cell, sizeof cell, "%02X", bytes[i]);
    out += cell;
    // A CR LF follows every 32nd byte and the last byte: 40 bytes give one line of 32 and one of
    // 8.
    out += (i % 32 == 31 || i + 1 == bytes.size()) ? "\r\n" : " ";
  }
  return out;
}

// Every slot of the records that could not be read and of the stray slots,
// as they lie in the data file, in a text file beside it: one line per
// slot's number, its bytes in hexadecimal below.
uint16_t WriteRejects(isam::FileBlockReader& reader, const FileDatabaseScan& scan, const std::string& dataName,
                      const std::string& path) {
  std::string text = "rebuild of " + dataName + ":\r\n";
  std::vector<uint8_t> bytes;
  auto dump = [&](int32_t slot) {
    // A slot that cannot be read is left out of the dump without a note.
    if (reader.ReadSlot(slot, bytes) != isam::IsamOk) return;
    text += "slot " + std::to_string(slot) + ":\r\n" + Hex(bytes);
  };
  for (const UnreadableRecord& u : scan.unreadable) {
    text += "record " + std::to_string(u.ref) + " could not be read: " + u.fault + "\r\n";
    for (int32_t s : u.slots) dump(s);
  }
  if (!scan.strays.empty()) text += "slots in use that belonged to no record:\r\n";
  for (int32_t s : scan.strays) dump(s);
  // Added to what earlier rebuilds put there: their old files are gone.
  platform::DosFile file;
  // An existing .REJ file is opened and the text is written at its current size, so each rebuild
  // appends to it.
  uint16_t rc = platform::FileExists(path) ? file.Open(path, platform::OpenMode::ReadWrite) : file.Create(path);
  if (rc != platform::DosOk) return rc;
  int64_t end = 0;
  if (rc = file.Size(end); rc != platform::DosOk) return rc;
  if (rc = file.WriteAt(end, text.data(), text.size()); rc != platform::DosOk) return rc;
  if (rc = file.Commit(); rc != platform::DosOk) return rc;
  return file.Close();
}

// Flushes a new file to disk before the moves that put it in place.
uint16_t CommitFile(const std::string& path) {
  platform::DosFile file;
  if (uint16_t rc = file.Open(path, platform::OpenMode::ReadWrite); rc != platform::DosOk) return rc;
  if (uint16_t rc = file.Commit(); rc != platform::DosOk) return rc;
  return file.Close();
}

// Adds one record as stored and every key the update would give it.
uint16_t AddRecord(isam::FileBlock* fb, const StoredFileRecord& stored, RebuildReport& report) {
  // A zero-filled slot reserves the record's first slot in the new data file, and the stored bytes
  // are then written from there. The new reference can differ from stored.ref, which only names
  // the record in messages.
  std::vector<uint8_t> empty(static_cast<size_t>(fb->desc[0].slotLength), 0);
  int32_t ref = 0;
  if (uint16_t st = isam::AddSlot(fb, empty, ref); st != isam::IsamOk) return st;
  if (uint16_t st = isam::WriteVarRecord(fb, ref, stored.bytes); st != isam::IsamOk) return st;
  const WildcatFileRecord record = DecodeFileRecord(stored.bytes);
  auto insert = [&](int key, const std::string& built) {
    uint16_t st = isam::InsertKey(fb, key, ref, built);
    // A duplicate keyword key is passed over without a line. Any other key that cannot be inserted
    // gets a report line. Neither stops the record or the rebuild, since AddRecord still returns
    // IsamOk.
    if (st == isam::IsamOk || (key == KeywordKeyNumber && st == isam::IsamDuplicateKey)) return;
    report.lines.push_back("record " + std::to_string(stored.ref) + " (" + record.FileName.Text() +
                           "): key " + std::to_string(key) + " not added (" +
                           (st == isam::IsamDuplicateKey ? std::string("another record holds it") : Status(st)) + ")");
  };
  // Only keys below the keyword index that the new fileblock has are built, so a layout with fewer
  // indexes takes fewer keys.
  for (int key = 1; key < KeywordKeyNumber && key <= fb->keyCount; ++key) {
    std::string built = BuildFileKey(record, key);
    if (!built.empty()) insert(key, built);
  }
  if (fb->keyCount >= KeywordKeyNumber) {
    for (const auto& keyword : record.Keywords) {
      std::string built = KeywordKey(keyword.Text());
      if (!built.empty()) insert(KeywordKeyNumber, built);
    }
  }
  return isam::IsamOk;
}

// Writes the new data and index files under the temporary name.
uint16_t BuildNewFiles(const std::string& temp, int32_t slotLength, const std::vector<isam::IndexSpec>& specs,
                       const FileDatabaseScan& scan, RebuildReport& report) {
  if (uint16_t st = isam::CreateFileBlock(temp, slotLength, specs); st != isam::IsamOk) return st;
  // The engine is started for the build alone and stopped at the end whatever happened. A failure
  // to close or to stop is returned only when nothing failed before it.
  if (uint16_t st = isam::StartIsam(0, true, 0); st != isam::IsamOk) return st;
  isam::FileBlock* fb = isam::OpenFileBlock(temp, false, false, false, false);
  uint16_t st = fb == nullptr ? isam::IsamStatus() : isam::IsamOk;
  if (st == isam::IsamOk && !isam::AllocateSectionBuffer()) st = isam::IsamNoFileBlockMemory;
  for (size_t i = 0; st == isam::IsamOk && i < scan.records.size(); ++i) st = AddRecord(fb, scan.records[i], report);
  isam::FreeSectionBuffer();
  if (fb != nullptr) {
    uint16_t closed = isam::CloseFileBlock(fb);
    if (st == isam::IsamOk) st = closed;
  }
  uint16_t stopped = isam::StopIsam();
  return st != isam::IsamOk ? st : stopped;
}

// What the headers hold beyond the engine's fields goes over unchanged: the
// rest of data slot 0 and each index header's spare longint.
uint16_t CarryHeaderBytes(isam::FileBlockReader& reader, bool indexRead, const isam::FileBlockNames& from,
                          const isam::FileBlockNames& to) {
  std::vector<uint8_t> slot0;
  if (reader.ReadSlot(0, slot0) != isam::IsamOk) return platform::DosReadFault;
  platform::DosFile data;
  if (uint16_t rc = data.Open(to.data, platform::OpenMode::ReadWrite); rc != platform::DosOk) return rc;
  // Bytes up to DataHeaderBytes stay as CreateFileBlock wrote them; the rest of the old slot 0
  // overwrites the rest of the new one.
  const size_t rest = slot0.size() - isam::DataHeaderBytes;
  if (uint16_t rc = data.WriteAt(isam::DataHeaderBytes, slot0.data() + isam::DataHeaderBytes, rest);
      rc != platform::DosOk) {
    return rc;
  }
  if (uint16_t rc = data.Close(); rc != platform::DosOk) return rc;
  // Index spares are carried over only from old index headers that were read.
  if (!indexRead || reader.KeyCount() == 0) return platform::DosOk;
  platform::DosFile oldIndex;
  platform::DosFile newIndex;
  if (uint16_t rc = oldIndex.Open(from.index, platform::OpenMode::Read); rc != platform::DosOk) return rc;
  if (uint16_t rc = newIndex.Open(to.index, platform::OpenMode::ReadWrite); rc != platform::DosOk) return rc;
  // One four-byte spare per index, from index 1 up to the old key count.
  for (int i = 1; i <= reader.KeyCount(); ++i) {
    std::array<uint8_t, 4> spare{};
    const int64_t at = reader.Desc(i).base + static_cast<int64_t>(isam::SpareAt);
    if (uint16_t rc = oldIndex.ReadAt(at, spare.data(), spare.size()); rc != platform::DosOk) return rc;
    if (uint16_t rc = newIndex.WriteAt(at, spare.data(), spare.size()); rc != platform::DosOk) return rc;
  }
  return newIndex.Close();
}

// Sets the old data file's modified marker: until the new data file is in
// place, every node refuses the half-replaced database (10010).
uint16_t MarkOldDataFile(const std::string& dataName) {
  platform::DosFile file;
  if (uint16_t rc = file.Open(dataName, platform::OpenMode::ReadWrite); rc != platform::DosOk) return rc;
  static constexpr uint8_t Marked = 1;
  const int64_t markerAt = static_cast<int64_t>(isam::ModifiedMarkerAt);
  if (uint16_t rc = file.WriteAt(markerAt, &Marked, 1); rc != platform::DosOk) return rc;
  if (uint16_t rc = file.Commit(); rc != platform::DosOk) return rc;
  return file.Close();
}

uint16_t Backup(const std::string& file, const std::string& backup, RebuildReport& report) {
  if (!platform::FileExists(file)) return platform::DosOk;
  if (platform::FileExists(backup)) {
    // An older backup is erased first so the link to the backup name can be made. A file that does
    // not exist gets no backup and no entry in report.backups.
    if (uint16_t rc = platform::EraseFile(backup); rc != platform::DosOk) return rc;
  }
  if (uint16_t rc = platform::LinkFile(file, backup); rc != platform::DosOk) return rc;
  report.backups.push_back(backup);
  return platform::DosOk;
}

void Refuse(RebuildReport& report, const std::string& why) { report.refusal = why; }

}  // namespace

RebuildReport RebuildFileDatabase(std::string_view nameView) {
  RebuildReport report;
  const std::string name(nameView);
  // A ';' in the name marks a separate index name, which the board's database does not use.
  if (name.find(';') != std::string::npos) {
    Refuse(report, "a fileblock with a separate index name is not the board's file database");
    return report;
  }
  const isam::FileBlockNames names = isam::SplitFileBlockName(name);
  if (!platform::FileExists(names.data)) {
    Refuse(report, names.data + " does not exist");
    return report;
  }

  isam::FileBlockReader reader;
  const uint16_t opened = reader.Open(name);
  // A damaged index header is no obstacle: the records are in the data file.
  const bool indexRead = opened == isam::IsamOk;
  if (!reader.DataHeaderRead()) {
    Refuse(report, "cannot read the data header of " + names.data + " (" + Status(opened) + ")");
    return report;
  }
  // With unreadable index headers, the locks are laid out for the board's own key count.
  const int keyCount = indexRead ? reader.KeyCount() : FileKeyCount;

  NodeLocks locks;
  // Any failure to take a lock, not only a lock held by a node, refuses the rebuild.
  if (locks.Take(names.dialog, keyCount) != platform::DosOk) {
    Refuse(report, "a node is using the file database (its locks are held); try again when the board is down");
    return report;
  }
  // Beside the locks, each existing file is checked for processes holding it open. The first file
  // that is held, or whose holders cannot be told, refuses the rebuild.
  for (const std::string& file : {names.data, names.index, names.dialog}) {
    std::vector<int> pids;
    if (!platform::FileExists(file)) continue;
    if (uint16_t rc = platform::ProcessesHoldingFile(file, pids); rc != platform::DosOk) {
      Refuse(report, "cannot tell which processes hold " + file + " open (DOS error " + std::to_string(rc) + ")");
      return report;
    }
    if (pids.empty()) continue;
    std::string list;
    for (int pid : pids) list += (list.empty() ? "" : ", ") + std::to_string(pid);
    Refuse(report, file + " is open in process(es) " + list + "; take the board down first");
    return report;
  }

  const int32_t slotLength = reader.Desc(0).slotLength;
  if (std::string journal = isam::CheckDialogFile(reader); !journal.empty()) {
    report.lines.push_back(journal + "; not replayed: the records are taken as they stand");
  }
  int64_t size = 0;
  (void)platform::GetFileSize(names.data, size);  // unreadable: the header's count alone
  // Slots an interrupted update wrote past the header's count are scanned too.
  const int32_t lastSlot = static_cast<int32_t>(std::max<int64_t>(size / slotLength - 1, 0));
  const FileDatabaseScan scan = ScanFileDatabase(reader, lastSlot, ReadFreeSlots(reader, lastSlot));
  report.recordsKept = static_cast<int64_t>(scan.records.size());
  report.unreadableRecords = static_cast<int64_t>(scan.unreadable.size());
  report.straySlots = static_cast<int64_t>(scan.strays.size());

  const std::string temp = TemporaryName(name);
  const isam::FileBlockNames tempNames = isam::SplitFileBlockName(temp);
  for (const std::string& file : {tempNames.data, tempNames.index, tempNames.dialog}) {
    if (platform::FileExists(file)) (void)platform::EraseFile(file);  // left by a rebuild cut short
  }
  // Taken before anything is written; a new dialog file is made and moved in only when the old
  // files had one.
  const bool withDialog = platform::FileExists(names.dialog);
  // Erases whatever temporary files exist, records the refusal and returns the report, so each
  // call site can return its result directly.
  auto fail = [&](const std::string& what, uint16_t st) {
    for (const std::string& file : {tempNames.data, tempNames.index, tempNames.dialog}) {
      if (platform::FileExists(file)) (void)platform::EraseFile(file);
    }
    Refuse(report, what + " (" + Status(st) + "); the database is unchanged");
    return report;
  };
  if (uint16_t st = BuildNewFiles(temp, slotLength, IndexSpecs(reader, indexRead), scan, report); st != isam::IsamOk) {
    return fail("cannot write the new files " + temp, st);
  }
  if (uint16_t rc = CarryHeaderBytes(reader, indexRead, names, tempNames); rc != platform::DosOk) {
    return fail("cannot write the headers of " + temp, rc);
  }
  if (withDialog) {
    // A clean dialog file: the journal and node area of the old files are
    // about files that no longer exist.
    platform::DosFile dialog;
    static constexpr uint8_t Gate = 0;
    uint16_t rc = dialog.Create(tempNames.dialog);
    // The new dialog file is the single zero byte of Gate, flushed before it is closed.
    if (rc == platform::DosOk) rc = dialog.Write(&Gate, 1);
    if (rc == platform::DosOk) rc = dialog.Commit();
    dialog.Close();
    if (rc != platform::DosOk) return fail("cannot write " + tempNames.dialog, rc);
  }
  for (const std::string& file : {tempNames.data, tempNames.index}) {
    if (uint16_t rc = CommitFile(file); rc != platform::DosOk) return fail("cannot flush " + file, rc);
  }
  // A .REJ file is written only when some record could not be read or some slot in use belonged to
  // no record.
  if (!scan.unreadable.empty() || !scan.strays.empty()) {
    report.rejectFile = WithExtension(names.data, "REJ");
    if (uint16_t rc = WriteRejects(reader, scan, names.data, report.rejectFile); rc != platform::DosOk) {
      return fail("cannot write " + report.rejectFile, rc);
    }
  }
  // The reader is closed before the old files are backed up, marked and replaced.
  reader.Close();

  // All three backups are named after the data file, so the index and dialog backups sit beside it
  // whatever their own names.
  const std::array<std::pair<std::string, std::string>, 3> kept = {{{names.data, WithExtension(names.data, "DA~")},
                                                                    {names.index, WithExtension(names.data, "IX~")},
                                                                    {names.dialog, WithExtension(names.data, "DI~")}}};
  for (const auto& [file, backup] : kept) {
    if (uint16_t rc = Backup(file, backup, report); rc != platform::DosOk) {
      return fail("cannot keep " + file + " as " + backup, rc);
    }
  }
  // The marker is set only after the backups exist and just before the first move.
  if (uint16_t rc = MarkOldDataFile(names.data); rc != platform::DosOk) return fail("cannot mark " + names.data, rc);
  // The index first and the data file after it, whose cleared marker lets
  // the nodes in; the dialog file last, whose locks keep them out meanwhile.
  std::vector<std::pair<std::string, std::string>> moves = {{tempNames.index, names.index},
                                                            {tempNames.data, names.data}};
  if (withDialog) moves.push_back({tempNames.dialog, names.dialog});
  for (const auto& [from, to] : moves) {
    // A failed move does not go through fail. The temporary files are not erased, moves already
    // made stay, and the refusal tells the sysop to run the rebuild again.
    if (uint16_t rc = platform::ReplaceFile(from, to); rc != platform::DosOk) {
      report.refusal = "cannot put " + from + " in place of " + to + " (DOS error " + std::to_string(rc) +
                       "); run the rebuild again (the old files are kept as NAME.DA~, .IX~, .DI~)";
      return report;
    }
  }
  // done is set only after every move has succeeded.
  report.done = true;
  return report;
}

}  // namespace wildcat

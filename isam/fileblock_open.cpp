/*
 * Opens and closes fileblocks kept in the engine's open list. OpenFileBlock opens or creates the
 * dialog file and takes its gate when it will use locks. It then opens the data and index files,
 * reads every header and settles the dialog file by undoing a left journal, laying out the node
 * area or truncating the journal. Only then is the gate released. Any failure closes the files and
 * sets engine.status. Closing releases locks, stores the pages and headers of an unshared,
 * non-journal fileblock, and removes the FileBlock from the open list, which frees it.
 */
#include <algorithm>
#include <array>
#include <memory>

#include "isam/dialog_file.h"
#include "isam/engine.h"
#include "isam/file_format.h"
#include "isam/fileblock.h"
#include "isam/fileblock_headers.h"
#include "isam/fileblock_sync.h"
#include "isam/isam_status.h"
#include "isam/journal.h"
#include "isam/operation_frame.h"
#include "isam/region_lock.h"
#include "platform/dos_fs.h"

namespace isam {

namespace {

constexpr size_t MaxNameLength = 192;

// The name with its extension (text after the last '.' not followed by a
// '\') replaced by ext.
std::string WithExtension(std::string_view name, std::string_view ext) {
  size_t dot = name.rfind('.');
  // "DIR.X\FILE" becomes "DIR.X\FILE.DAT", and "USERS.OLD" becomes "USERS.DAT".
  if (dot != std::string_view::npos && name.find('\\', dot) == std::string_view::npos) name = name.substr(0, dot);
  return std::string(name) + "." + std::string(ext);
}

uint16_t OpenDataAndIndex(FileBlock& fb, const FileBlockNames& names) {
  fb.data.name = names.data;
  fb.index.name = names.index;
  if (uint16_t st = fb.data.Open(fb.readOnly); st != IsamOk) return st;

  std::array<uint8_t, DataHeaderBytes> header{};
  if (uint16_t st = fb.data.ReadAt(DataHeaderAt, header); st != IsamOk) return st;
  FileDescriptor data;
  bool marker = false;
  uint8_t keyCount = 0;
  if (uint16_t st = DecodeDataHeader(header, data, keyCount, marker); st != IsamOk) return st;
  fb.keyCount = keyCount;
  // Descriptor 0 is the data file and 1 to keyCount are the indexes, hence keyCount + 1 entries.
  fb.desc.assign(static_cast<size_t>(keyCount) + 1, FileDescriptor{});
  fb.desc[0] = data;

  if (keyCount > 0) {
    uint16_t st = fb.index.Open(fb.readOnly);
    // Running out of handles and a drive not ready pass through as they are; any other failure of
    // the index file becomes IsamIndexOpenFailed.
    if (st == IsamTooManyOpenFiles || st == IsamDriveNotReady) return st;
    if (st != IsamOk) return IsamIndexOpenFailed;
  }
  fb.superPageLength = 0;
  fb.superPagesInUse = 0;
  for (int i = 1; i <= keyCount; ++i) {
    // Each base is the sum of the earlier page lengths: pages of 200 and 300 bytes give bases 0
    // and 200 and a super-page of 500.
    fb.desc[i].base = fb.superPageLength;
    if (uint16_t st = ReadIndexHeader(fb, i); st != IsamOk) return st;
    fb.superPageLength += fb.desc[i].slotLength;
    fb.superPagesInUse = std::max(fb.superPagesInUse, fb.desc[i].used);
    fb.desc[i].path = SearchPath{};
  }
  // A change that never reached its close: the files may be inconsistent.
  if (marker) return IsamIndexOpenFailed;
  return IsamOk;
}

}  // namespace

FileBlockNames SplitFileBlockName(std::string_view name) {
  std::string compact;
  // The name is cut to 192 characters before spaces are removed, then a ';' splits it into data
  // and index parts; without one both parts use the whole name, and the dialog file follows the
  // data part: "USERS;IDX" gives USERS.DAT, IDX.IX and USERS.DIA.
  for (char c : name.substr(0, std::min(name.size(), MaxNameLength))) {
    if (c != ' ') compact += c;
  }
  std::string_view all = compact;
  size_t semi = all.find(';');
  std::string_view dataPart = semi == std::string_view::npos ? all : all.substr(0, semi);
  std::string_view indexPart = semi == std::string_view::npos ? all : all.substr(semi + 1);
  return {WithExtension(dataPart, "DAT"), WithExtension(indexPart, "IX"), WithExtension(dataPart, "DIA")};
}

namespace {

// What the dialog file step of the open found and did.
struct DialogOpen {
  bool existed = false;
  // Set only when this open made the file, which then holds just the gate byte and needs no
  // examination.
  bool created = false;
  bool gateLocked = false;
};

uint16_t OpenDialog(FileBlock& fb, bool needed, DialogOpen& dia) {
  uint16_t st = fb.dialog.Open(fb.readOnly);
  if (st == IsamOk) {
    dia.existed = true;
    return IsamOk;
  }
  // Any failure other than a missing file ends the open; a missing file is fine when none is
  // needed, and a read-only open cannot create one.
  if (st != IsamFileNotFound) return st;
  if (!needed) return IsamOk;
  if (fb.readOnly) return IsamDialogFileFailed;
  if (uint16_t c = fb.dialog.Create(); c != IsamOk) return c;
  // A new file gets its gate byte and is then closed and reopened for writing, so it is open like
  // an existing one.
  static constexpr std::array<uint8_t, 1> gate{0};
  if (uint16_t w = fb.dialog.WriteAt(GateOffset, gate); w != IsamOk) return w;
  if (uint16_t c = fb.dialog.Close(); c != IsamOk) return c;
  dia.created = true;
  return fb.dialog.Open(false);
}

// Steps 4 to 7 of the open, with the data and index files open.
uint16_t SettleDialog(FileBlock& fb, bool shared, bool allReadOnly, const DialogOpen& dia) {
  Engine& engine = TheEngine();
  DialogContents contents = DialogContents::Empty;
  if (!dia.created) {
    if (uint16_t st = ExamineDialog(fb, contents); st != IsamOk) return st;
  }
  const bool locks = shared && !allReadOnly;
  // A read-only open can neither undo a journal nor lay out the node area.
  if (fb.readOnly && (contents == DialogContents::Journal || (locks && contents == DialogContents::Empty))) {
    return IsamDialogFileFailed;
  }
  if (shared) {
    fb.network = std::make_unique<NetworkRecord>();
    fb.network->allReadOnly = allReadOnly;
    fb.network->slotBytes = ChangeSlotBytes(fb.keyCount);
    // The node area is sized for engine.maxNodes nodes, and the all-slots lock covers it from
    // NodeAreaOffset on.
    fb.network->allSlotsLength = NodeAreaSize(fb.keyCount, engine.maxNodes) - NodeAreaOffset;
  }
  if (contents == DialogContents::Journal) {
    if (locks) {
      // Nobody may be using the fileblock while its journal is undone.
      if (LockAllSlots(fb) != IsamOk) return IsamDosError;
      if (UnlockAllSlots(fb) != IsamOk) return IsamDosError;
    }
    if (uint16_t st = ReplayJournal(fb); st != IsamOk) return st;
    contents = DialogContents::Empty;
  }
  if (locks && contents == DialogContents::Empty) {
    if (uint16_t st = InitialiseNodeArea(fb); st != IsamOk) return st;
  }
  if (!shared && fb.saveMode) {
    // This node alone uses the file now: its journal starts at offset 1.
    if (uint16_t st = TruncateJournal(fb); st != IsamOk) return st;
  }
  fb.journal.end = 1;
  return IsamOk;
}

void CloseFiles(FileBlock& fb) {
  fb.dialog.Close();
  fb.index.Close();
  fb.data.Close();
}

}  // namespace

FileBlock* OpenFileBlock(std::string_view name, bool readOnly, bool allReadOnly, bool saveMode, bool shared) {
  Engine& engine = TheEngine();
  if (uint16_t st = BeginEngineOperation(); st != IsamOk) {
    engine.status = st;
    return nullptr;
  }
  if (allReadOnly) readOnly = true;
  if (readOnly) saveMode = false;
  // An engine without network makes the open unshared for locking and syncing.
  const bool isShared = shared && engine.networkType != 0;
  const bool locks = isShared && !allReadOnly;
  // The node area lives in the dialog file, and so does the journal.
  const bool needed = (shared && !allReadOnly) || (!shared && saveMode);

  auto fb = std::make_unique<FileBlock>();
  fb->readOnly = readOnly;
  fb->saveMode = saveMode;
  const FileBlockNames names = SplitFileBlockName(name);
  fb->dialog.name = names.dialog;
  DialogOpen dia;
  uint16_t st = OpenDialog(*fb, needed, dia);
  // The gate stays held while the headers are read and the dialog file is settled; after GateTries
  // failed tries the open fails with IsamGateBusy.
  if (st == IsamOk && locks && fb->dialog.handle.IsOpen()) {
    st = LockRegionRetrying(fb->dialog, GateOffset, 1, GateTries) == IsamOk ? IsamOk : IsamGateBusy;
    dia.gateLocked = st == IsamOk;
  }
  if (st == IsamOk) st = OpenDataAndIndex(*fb, names);
  if (st == IsamOk && fb->dialog.handle.IsOpen()) st = SettleDialog(*fb, isShared, allReadOnly, dia);
  if (dia.gateLocked) {
    uint16_t gate = UnlockRegion(fb->dialog, GateOffset, 1);
    if (st == IsamOk && gate != IsamOk) st = IsamGateReleaseFailed;
  }
  // A dialog file that is not needed is closed again and, when it was already there and the open
  // may write, erased.
  if (st == IsamOk && fb->dialog.handle.IsOpen() && !needed) {
    fb->dialog.Close();
    if (dia.existed && !readOnly) (void)platform::EraseFile(fb->dialog.name);
  }
  if (st != IsamOk) {
    CloseFiles(*fb);
    engine.status = st;
    return nullptr;
  }
  // A shared open whose dialog file was not open never reached SettleDialog; it still gets a
  // network record, marked all-read-only.
  if (isShared && fb->network == nullptr) {
    fb->network = std::make_unique<NetworkRecord>();
    fb->network->allReadOnly = true;  // all-read-only: nothing to lock, nothing to sync
  }
  fb->modified = false;
  fb->stamp = ValidStamp;
  engine.openList.push_back(std::move(fb));
  return engine.openList.back().get();
}

EngineStatus CloseFileBlock(FileBlock* fb) {
  Engine& engine = TheEngine();
  if (uint16_t st = BeginEngineOperation(); st != IsamOk) return engine.status = st;
  if (!IsOpenHandle(fb)) return engine.status = IsamNotOpen;
  return engine.status = CloseOpenFileBlock(*fb, false);
}

uint16_t CloseOpenFileBlock(FileBlock& fb, bool force) {
  Engine& engine = TheEngine();
  uint16_t st = IsamOk;
  // Unless forced, a failed lock release stops the close and leaves the fileblock open.
  if (TakesLocks(fb)) {
    st = ReleaseRecordLocks(fb);
    if (ReleaseFileBlockLock(fb) != IsamOk && st == IsamOk) st = IsamFileBlockUnlockAtClose;
    if (st != IsamOk && !force) return st;
  }
  // Only an unshared, non-journal, writable fileblock holds its changes until close; a shared one
  // publishes them at unlock.
  if (fb.network == nullptr && !fb.saveMode && !fb.readOnly) {
    st = engine.cache.StoreAll(fb);
    for (int i = 1; st == IsamOk && i <= fb.keyCount; ++i) {
      if (fb.desc[i].headerDirty) st = WriteIndexHeader(fb, i);
    }
    if (st == IsamOk) st = WriteDataHeader(fb);
    if (st != IsamOk && !force) return st;
  }

  // From here the close always completes: cache entries dropped, every file closed and the
  // FileBlock freed, so fb must not be used afterwards.
  engine.cache.Drop(fb);
  uint16_t closed = fb.dialog.Close();
  if (uint16_t c = fb.index.Close(); closed == IsamOk) closed = c;
  if (uint16_t c = fb.data.Close(); closed == IsamOk) closed = c;
  fb.stamp = 0;
  std::erase_if(engine.openList, [&fb](const auto& open) { return open.get() == &fb; });  // frees fb
  if (st == IsamOk && closed != IsamOk) st = IsamCloseFailed;
  return st;
}

}  // namespace isam

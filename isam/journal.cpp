#include "isam/journal.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "isam/dialog_file.h"
#include "isam/engine.h"
#include "isam/file_format.h"
#include "isam/fileblock_headers.h"
#include "isam/isam_status.h"
#include "isam/slot_storage.h"
#include "isam/switch_note.h"
#include "platform/bytes.h"

namespace isam {

namespace {

// Save mode brings every commit to the disk, shared or not: a node killed
// is survived without it, a power loss is not.
bool Flushes(const FileBlock& fb) { return fb.saveMode; }

// The 26-byte header frame of file fileNr (the data header uses 21 of them).
std::array<uint8_t, IndexHeaderBytes> HeaderImage(const FileBlock& fb, int fileNr) {
  std::array<uint8_t, IndexHeaderBytes> image{};
  if (fileNr == 0) {
    EncodeDataHeader(fb.desc[0], fb.keyCount, image);
  } else {
    EncodeIndexHeader(fb.desc[fileNr], image);
  }
  return image;
}

uint16_t Append(FileBlock& fb, std::span<const uint8_t> entry) {
  if (uint16_t st = fb.dialog.WriteAt(fb.journal.end, entry); st != IsamOk) return st;
  fb.journal.end += static_cast<int64_t>(entry.size());
  fb.journal.hasEntries = true;
  fb.journal.uncommitted = true;
  return IsamOk;
}

uint16_t AppendHeader(FileBlock& fb, int fileNr, int32_t oldHead) {
  std::array<uint8_t, HeaderEntryBytes> entry{};
  platform::PutU16(entry, EntryCodeAt, HeaderImageCode);
  platform::PutU16(entry, HeaderImageFileAt, static_cast<uint16_t>(fileNr));
  auto image = HeaderImage(fb, fileNr);
  std::copy(image.begin(), image.end(), entry.begin() + HeaderImageAt);
  platform::PutI32(entry, HeaderImageOldHeadAt, oldHead);
  return Append(fb, entry);
}

// One parsed entry of the journal.
struct Entry {
  bool header = false;
  int file = 0;                // file number, or index of a page
  FileDescriptor desc;         // header: the image
  int32_t oldHead = NoChainHead;
  int32_t page = 0;            // page: its number
  std::vector<uint8_t> bytes;  // page: as stored (count, first child, entries)
};

uint16_t ParseHeader(FileBlock& fb, int64_t pos, int64_t size, Entry& e) {
  if (pos + static_cast<int64_t>(HeaderEntryBytes) > size) return IsamJournalFailed;
  std::array<uint8_t, HeaderEntryBytes> raw{};
  if (fb.dialog.ReadAt(pos, raw) != IsamOk) return IsamJournalFailed;
  e.header = true;
  e.file = platform::GetU16(raw, HeaderImageFileAt);
  if (e.file > fb.keyCount) return IsamJournalFailed;
  std::span<const uint8_t> image(raw.data() + HeaderImageAt, IndexHeaderBytes);
  const FileDescriptor& now = fb.desc[e.file];
  e.desc = now;
  if (e.file == 0) {
    uint8_t keys = 0;
    bool marker = false;
    if (DecodeDataHeader(image, e.desc, keys, marker) != IsamOk || keys != fb.keyCount) return IsamJournalFailed;
  } else if (DecodeIndexHeader(image, e.desc) != IsamOk || e.desc.keyLength != now.keyLength) {
    return IsamJournalFailed;
  }
  if (e.desc.slotLength != now.slotLength) return IsamJournalFailed;
  e.oldHead = platform::GetI32(raw, HeaderImageOldHeadAt);
  if (e.oldHead != NoChainHead && (e.oldHead < 1 || e.oldHead > e.desc.used)) return IsamJournalFailed;
  if (e.desc.firstFree != -1 && (e.desc.firstFree < 1 || e.desc.firstFree > e.desc.used)) return IsamJournalFailed;
  return IsamOk;
}

uint16_t ParsePage(FileBlock& fb, int64_t pos, int64_t size, uint16_t m, Entry& e, int64_t& length) {
  std::array<uint8_t, PageImageEntriesAt> lead{};
  if (pos + static_cast<int64_t>(PageImageEntriesAt) > size || fb.dialog.ReadAt(pos, lead) != IsamOk) {
    return IsamJournalFailed;
  }
  e.file = platform::GetU16(lead, PageImageIndexAt);
  if (e.file < 1 || e.file > fb.keyCount) return IsamJournalFailed;
  const int keyLength = fb.desc[e.file].keyLength;
  const size_t entries = static_cast<size_t>(m) * EntryStride(keyLength);
  length = static_cast<int64_t>(PageImageBytes(entries));
  if (pos + length > size) return IsamJournalFailed;
  std::vector<uint8_t> raw(static_cast<size_t>(length));
  if (fb.dialog.ReadAt(pos, raw) != IsamOk) return IsamJournalFailed;
  e.page = platform::GetI32(raw, PageImagePageAt(entries));
  const int32_t firstChild = platform::GetI32(raw, PageImageFirstChildAt(entries));
  const int32_t pages = std::max(fb.desc[e.file].used, fb.superPagesInUse);
  if (e.page < 1 || e.page > pages || firstChild < 0) return IsamJournalFailed;
  e.bytes.assign(StoredPageBytes(m, keyLength), 0);
  platform::PutU16(e.bytes, PageCountAt, m);
  platform::PutI32(e.bytes, PageFirstChildAt, firstChild);
  std::copy_n(raw.begin() + PageImageEntriesAt, entries, e.bytes.begin() + PageEntriesAt);
  IndexPage check;
  if (!UnpackPage(e.bytes, keyLength, check)) return IsamJournalFailed;
  return IsamOk;
}

// Reads every entry; atEnd tells that the file (not a 2000) ended them,
// stop where the 2000 lies.
uint16_t ParseJournal(FileBlock& fb, std::vector<Entry>& entries, bool& atEnd, int64_t& stop, int64_t& size) {
  if (uint16_t st = fb.dialog.Size(size); st != IsamOk) return st;
  int64_t pos = JournalStart;
  atEnd = true;
  while (pos < size) {
    if (pos + 2 > size) return IsamJournalFailed;
    std::array<uint8_t, 2> code{};
    if (fb.dialog.ReadAt(pos, code) != IsamOk) return IsamJournalFailed;
    const uint16_t word = platform::GetU16(code, EntryCodeAt);
    Entry e;
    if (word == NodeAreaMarker) {
      atEnd = false;
      stop = pos;
      return IsamOk;
    }
    if (word == HeaderImageCode) {
      if (uint16_t st = ParseHeader(fb, pos, size, e); st != IsamOk) return st;
      pos += static_cast<int64_t>(HeaderEntryBytes);
    } else if (word >= 1 && word <= MaxEntries) {
      int64_t length = 0;
      if (uint16_t st = ParsePage(fb, pos, size, word, e, length); st != IsamOk) return st;
      pos += length;
    } else {
      return IsamJournalFailed;
    }
    entries.push_back(std::move(e));
  }
  return IsamOk;
}

uint16_t WriteHeader(FileBlock& fb, int fileNr) {
  return fileNr == 0 ? WriteDataHeader(fb) : WriteIndexHeader(fb, fileNr);
}

// Undoes one step: newest entries are applied first, so every header ends
// as it was before the operation and every slot taken from a free chain is
// linked back into it.
uint16_t Apply(FileBlock& fb, const Entry& e) {
  if (!e.header) return fb.index.WriteAt(fb.PagePosition(e.file, e.page), e.bytes);
  FileDescriptor& d = fb.desc[e.file];
  const FileDescriptor keep = d;
  d = e.desc;
  d.base = keep.base;
  d.keyLength = keep.keyLength;
  d.path = SearchPath{};
  if (e.oldHead != NoChainHead) {
    std::array<uint8_t, FreeLinkBytes> link{};
    platform::PutI32(link, 0, d.firstFree);
    IsamFile& file = e.file == 0 ? fb.data : fb.index;
    if (uint16_t st = file.WriteAt(SlotPosition(fb, e.file, e.oldHead) + FreeLinkAt, link); st != IsamOk) return st;
    d.firstFree = e.oldHead;
    d.freeCount = d.freeCount + 1;
  }
  return WriteHeader(fb, e.file);
}

uint16_t CommitFiles(FileBlock& fb) {
  if (uint16_t st = fb.data.Commit(); st != IsamOk) return st;
  if (fb.keyCount > 0) return fb.index.Commit();
  return IsamOk;
}

void ResetTables(FileBlock& fb) {
  fb.journal.pages.clear();
  fb.journal.headers.assign(static_cast<size_t>(fb.keyCount) + 1, false);
  fb.journal.hasEntries = false;
}

// A new journal: nothing changed yet, no record waiting to switch.
void StartJournal(FileBlock& fb) {
  ResetTables(fb);
  fb.journal.changes = 0;
  fb.journal.changesBefore = 0;
  fb.journal.pendingSwitch.reset();
}

// Stores what the change made: slots held back, pages, index headers, data
// header, once the journal that undoes them is on disk.
uint16_t FlushChange(FileBlock& fb, const RecordSwitch* change) {
  if (uint16_t st = BeforePageStore(fb); st != IsamOk) return st;
  if (change != nullptr) {
    for (const auto& [slot, bytes] : change->laterSlots) {
      if (uint16_t st = fb.data.WriteAt(SlotPosition(fb, 0, slot), bytes); st != IsamOk) return st;
    }
  }
  const uint64_t pagesBefore = TheEngine().cache.pageWrites;
  if (uint16_t st = TheEngine().cache.StoreAll(fb); st != IsamOk) return st;
  bool written = (change != nullptr && !change->laterSlots.empty()) || TheEngine().cache.pageWrites != pagesBefore;
  for (int i = 0; i <= fb.keyCount; ++i) {
    if (!fb.desc[i].headerDirty) continue;
    if (uint16_t st = WriteHeader(fb, i); st != IsamOk) return st;
    written = true;
  }
  // A record that only switches its first slot has nothing else to bring
  // to the disk first; slots written in place (WriteSlot) are flushed here.
  const bool needed = written || fb.journal.hasEntries || change == nullptr;
  return Flushes(fb) && needed ? CommitFiles(fb) : IsamOk;
}

// Writes a record's new first slot and frees its old chain at once.
uint16_t SwitchNow(FileBlock& fb, const RecordSwitch& change) {
  for (const auto& [slot, bytes] : change.laterSlots) {
    if (uint16_t st = fb.data.WriteAt(SlotPosition(fb, 0, slot), bytes); st != IsamOk) return st;
  }
  if (uint16_t st = WriteDataSlot(fb, change.ref, change.image); st != IsamOk) return st;
  for (int32_t slot : change.oldChain) {
    if (uint16_t st = FreeDataSlot(fb, slot); st != IsamOk) return st;
  }
  return IsamOk;
}

uint16_t ReadRegion(FileBlock& fb, int32_t slot, uint16_t at, std::span<uint8_t> out) {
  return fb.data.ReadAt(SlotPosition(fb, 0, slot) + at, out);
}

// The covering note of a record's change: the first slot's new and old
// bytes, the new chain's slots, the old chain's free links (and what they
// held) and the data header as it will be once the old chain is freed.
uint16_t CoverChange(FileBlock& fb, const RecordSwitch& change, SwitchNote& note) {
  const size_t slotLength = static_cast<size_t>(fb.desc[0].slotLength);
  note.ref = change.ref;
  note.image = change.image;
  note.image.resize(slotLength, 0);
  note.oldImage.assign(slotLength, 0);
  if (uint16_t st = ReadRegion(fb, change.ref, 0, note.oldImage); st != IsamOk) return st;
  for (const auto& [slot, bytes] : change.laterSlots) note.regions.push_back({slot, 0, bytes, {}});
  FileDescriptor after = fb.desc[0];
  for (int32_t slot : change.oldChain) {
    NoteRegion link{slot, static_cast<uint16_t>(FreeLinkAt), std::vector<uint8_t>(FreeLinkBytes), std::vector<uint8_t>(FreeLinkBytes)};
    platform::PutI32(link.after, 0, after.firstFree);
    if (uint16_t st = ReadRegion(fb, slot, link.at, link.before); st != IsamOk) return st;
    note.regions.push_back(std::move(link));
    after.firstFree = slot;
    after.freeCount = after.freeCount + 1;
  }
  NoteRegion header{0, static_cast<uint16_t>(DataHeaderAt), std::vector<uint8_t>(DataHeaderBytes), {}};
  EncodeDataHeader(after, fb.keyCount, header.after);
  note.regions.push_back(std::move(header));
  return IsamOk;
}

// A record's change with a journal, committed with one flush of each file:
// the journal with its covering note; the index pages and headers; every
// write to the data file (the new chain, the first slot, the old chain
// freed, the data header), in any order, since the note tells a whole
// change from a part of one; last the journal cut back.
uint16_t CommitCovered(FileBlock& fb, const RecordSwitch& change) {
  JournalState& j = fb.journal;
  Engine& engine = TheEngine();
  // The data header as it was, so that an undo takes back the old chain's
  // freeing with the rest.
  if (!change.oldChain.empty() && !j.headers[0]) {
    if (uint16_t st = AppendHeader(fb, 0, NoChainHead); st != IsamOk) return st;
    j.headers[0] = true;
  }
  SwitchNote note;
  if (uint16_t st = CoverChange(fb, change, note); st != IsamOk) return st;
  if (uint16_t st = Append(fb, EncodeCoveringNote(note)); st != IsamOk) return st;
  if (uint16_t st = BeforePageStore(fb); st != IsamOk) return st;

  const uint64_t pagesBefore = engine.cache.pageWrites;
  if (uint16_t st = engine.cache.StoreAll(fb); st != IsamOk) return st;
  bool indexWritten = engine.cache.pageWrites != pagesBefore;
  for (int i = 1; i <= fb.keyCount; ++i) {
    if (!fb.desc[i].headerDirty) continue;
    if (uint16_t st = WriteIndexHeader(fb, i); st != IsamOk) return st;
    indexWritten = true;
  }
  if (indexWritten && Flushes(fb)) {
    if (uint16_t st = fb.index.Commit(); st != IsamOk) return st;
  }

  for (const auto& [slot, bytes] : change.laterSlots) {
    if (uint16_t st = fb.data.WriteAt(SlotPosition(fb, 0, slot), bytes); st != IsamOk) return st;
  }
  if (uint16_t st = WriteDataSlot(fb, change.ref, change.image); st != IsamOk) return st;
  for (int32_t slot : change.oldChain) {
    if (uint16_t st = ChainFreeSlot(fb, 0, slot); st != IsamOk) return st;
  }
  if (uint16_t st = WriteDataHeader(fb); st != IsamOk) return st;
  if (Flushes(fb)) {
    if (uint16_t st = fb.data.Commit(); st != IsamOk) return st;
  }
  return TruncateJournal(fb);
}

// The commit, in the order the journal's header describes.
uint16_t CommitChange(FileBlock& fb) {
  JournalState& j = fb.journal;
  std::optional<RecordSwitch> change = std::move(j.pendingSwitch);
  j.pendingSwitch.reset();
  if (j.changes == 0 && !change) return IsamOk;
  if (change && (j.hasEntries || !change->oldChain.empty())) return CommitCovered(fb, *change);
  // Left: changes without a record, and records whose first slot alone
  // takes new bytes, a write no journal needs to undo.
  if (uint16_t st = FlushChange(fb, change ? &*change : nullptr); st != IsamOk) return st;
  if (change) {
    if (uint16_t st = WriteDataSlot(fb, change->ref, change->image); st != IsamOk) return st;
    if (Flushes(fb)) {
      if (uint16_t st = fb.data.Commit(); st != IsamOk) return st;
    }
  }
  // A journal that cannot be cut back would undo this change later, and
  // every one after it: the caller replays it now.
  if (j.hasEntries) {
    if (uint16_t st = TruncateJournal(fb); st != IsamOk) return st;
  }
  return IsamOk;
}

// Undoes the change after a failure. A change found whole (its record
// switched before the failure) is kept, and is no failure.
uint16_t UndoChange(FileBlock& fb, uint16_t status, uint16_t undone) {
  fb.journal.pendingSwitch.reset();
  if (!fb.journal.hasEntries) return status;  // nothing reached the files
  bool switched = false;
  uint16_t replay = ReplayJournal(fb, &switched);
  if (replay != IsamOk) return replay == IsamReplayReadOnly ? replay : IsamJournalFailed;
  if (switched) return IsamOk;
  return undone != 0 ? undone : status;
}

uint16_t Finish(FileBlock& fb, uint16_t status, uint16_t undone) {
  if (status == IsamOk) status = CommitChange(fb);
  if (status == IsamOk) return IsamOk;
  return UndoChange(fb, status, undone);
}

// Is the record's first slot already what the note says it becomes, and
// for a covering note every region too?
uint16_t SwitchReached(FileBlock& fb, const SwitchNote& note, bool& reached) {
  reached = false;
  if (note.ref < 1 || note.ref > fb.desc[0].used) return note.Covering() ? IsamJournalFailed : IsamOk;
  std::vector<uint8_t> slot(note.image.size());
  if (uint16_t st = ReadRegion(fb, note.ref, 0, slot); st != IsamOk) return st;
  reached = slot == note.image;
  for (const NoteRegion& r : note.regions) {
    if (r.slot < 0 || (!r.before.empty() && r.slot < 1)) return IsamJournalFailed;
    // A slot the file does not reach (its growth lost) is not new.
    std::vector<uint8_t> now(r.after.size());
    reached = reached && ReadRegion(fb, r.slot, r.at, now) == IsamOk && now == r.after;
  }
  return IsamOk;
}

// A change a covering note tells was not whole: the first slot and the
// regions it put back get their old bytes, on disk before the note is cut
// off, so that an interrupted undo is undone again rather than kept. The
// journal's images are put back after.
uint16_t PutBackCovered(FileBlock& fb, const SwitchNote& note, int64_t notePos) {
  if (uint16_t st = fb.data.WriteAt(SlotPosition(fb, 0, note.ref), note.oldImage); st != IsamOk) return st;
  for (const NoteRegion& r : note.regions) {
    if (r.before.empty()) continue;
    if (uint16_t st = fb.data.WriteAt(SlotPosition(fb, 0, r.slot) + r.at, r.before); st != IsamOk) return st;
  }
  if (Flushes(fb)) {
    if (uint16_t st = fb.data.Commit(); st != IsamOk) return st;
  }
  if (uint16_t st = fb.dialog.Truncate(notePos); st != IsamOk) return st;
  return Flushes(fb) ? fb.dialog.Commit() : IsamOk;
}

}  // namespace

uint16_t BeforePageChange(FileBlock& fb, CachedPage& node) {
  fb.desc[node.index].changedInLock = true;
  JournalState& j = fb.journal;
  if (j.active) ++j.changes;
  if (!j.active || !j.pages.insert({node.index, node.pageNo}).second) return IsamOk;
  const IndexPage& page = node.page;
  if (page.m < 1) return IsamOk;  // an empty page holds nothing to put back
  const int keyLength = fb.desc[node.index].keyLength;
  std::array<uint8_t, PageBufferSize> packed{};
  const size_t used = PackPage(page, keyLength, packed);
  const size_t entries = used - PageEntriesAt;
  std::vector<uint8_t> entry(PageImageBytes(entries), 0);
  platform::PutU16(entry, EntryCodeAt, page.m);
  platform::PutU16(entry, PageImageIndexAt, node.index);
  std::copy_n(packed.begin() + PageEntriesAt, entries, entry.begin() + PageImageEntriesAt);
  platform::PutI32(entry, PageImagePageAt(entries), node.pageNo);
  platform::PutI32(entry, PageImageFirstChildAt(entries), page.firstChild);
  if (uint16_t st = Append(fb, entry); st != IsamOk) {
    j.pages.erase({node.index, node.pageNo});
    return st;
  }
  node.journaled = true;
  return IsamOk;
}

void NoteNewPage(FileBlock& fb, const CachedPage& node) {
  fb.desc[node.index].changedInLock = true;
  if (!fb.journal.active) return;
  ++fb.journal.changes;
  fb.journal.pages.insert({node.index, node.pageNo});
}

uint16_t BeforeHeaderChange(FileBlock& fb, int fileNr) {
  fb.desc[fileNr].changedInLock = true;
  JournalState& j = fb.journal;
  if (j.active) ++j.changes;
  if (!j.active || j.headers[fileNr]) return IsamOk;
  if (uint16_t st = AppendHeader(fb, fileNr, NoChainHead); st != IsamOk) return st;
  j.headers[fileNr] = true;
  return IsamOk;
}

uint16_t AfterSlotTaken(FileBlock& fb, int fileNr, int32_t oldHead) {
  if (!fb.journal.active) return IsamOk;
  ++fb.journal.changes;
  return AppendHeader(fb, fileNr, oldHead);
}

uint16_t BeforePageStore(FileBlock& fb) {
  if (!Flushes(fb) || !fb.journal.uncommitted) return IsamOk;
  if (uint16_t st = fb.dialog.Commit(); st != IsamOk) return st;
  fb.journal.uncommitted = false;
  return IsamOk;
}

uint16_t BeginJournal(FileBlock& fb) {
  JournalState& j = fb.journal;
  if (j.inUpdate) {
    j.changesBefore = j.changes;
    return j.updateFailed;  // an update undone takes no further change
  }
  // A journal that could not be undone holds the only way back: no change
  // may be added to it before a new open has replayed it.
  if (j.hasEntries) return IsamJournalFailed;
  StartJournal(fb);
  j.active = fb.saveMode;
  return IsamOk;
}

uint16_t EndJournal(FileBlock& fb, uint16_t status, uint16_t undone) {
  JournalState& j = fb.journal;
  if (!j.active) return status;
  if (j.inUpdate) {
    const bool changed = j.changes != j.changesBefore;
    j.changesBefore = j.changes;
    if (status == IsamOk || !changed) return status;
    // Part of the update is made: none of it may stay.
    j.active = false;
    j.updateFailed = UndoChange(fb, status, undone);
    if (j.updateFailed == IsamOk) j.updateFailed = status;
    return j.updateFailed;
  }
  j.active = false;
  return Finish(fb, status, undone);
}

uint16_t FinishUpdate(FileBlock& fb) {
  JournalState& j = fb.journal;
  j.inUpdate = false;
  if (uint16_t failed = j.updateFailed; failed != IsamOk) {
    j.updateFailed = IsamOk;
    return failed;
  }
  if (!j.active) return IsamOk;
  j.active = false;
  return Finish(fb, IsamOk, 0);
}

uint16_t SwitchRecord(FileBlock& fb, RecordSwitch change) {
  JournalState& j = fb.journal;
  if (!j.active) return SwitchNow(fb, change);
  if (j.pendingSwitch) return IsamJournalFailed;  // two records cannot switch as one
  ++j.changes;
  j.pendingSwitch = std::move(change);
  return IsamOk;
}

uint16_t TruncateJournal(FileBlock& fb) {
  // Flushed only when it held something: an empty journal coming back
  // after a power loss undoes nothing.
  const bool held = fb.journal.hasEntries || fb.journal.end > JournalStart;
  if (uint16_t st = fb.dialog.Truncate(JournalStart); st != IsamOk) return st;
  fb.journal.end = JournalStart;
  ResetTables(fb);
  if (held && Flushes(fb)) {
    if (uint16_t st = fb.dialog.Commit(); st != IsamOk) return st;
  }
  fb.journal.uncommitted = false;
  return IsamOk;
}

uint16_t ReplayJournal(FileBlock& fb, bool* switched) {
  if (switched != nullptr) *switched = false;
  if (fb.readOnly) return IsamReplayReadOnly;
  Engine& engine = TheEngine();
  engine.cache.Drop(fb);
  for (int i = 1; i <= fb.keyCount; ++i) fb.desc[i].path.valid = false;
  static constexpr std::array<uint8_t, 1> gate{0};
  if (fb.dialog.WriteAt(GateOffset, gate) != IsamOk) return IsamJournalFailed;
  std::vector<Entry> entries;
  bool atEnd = true;
  int64_t stop = 0;
  int64_t size = 0;
  if (uint16_t st = ParseJournal(fb, entries, atEnd, stop, size); st != IsamOk) return IsamJournalFailed;
  bool keep = false;
  SwitchNote note;
  if (!atEnd && ReadSwitchNote(fb.dialog, stop, size, fb.desc[0].slotLength, note)) {
    atEnd = true;  // the note ends the journal
    if (SwitchReached(fb, note, keep) != IsamOk) return IsamJournalFailed;
    if (!keep && note.Covering() && PutBackCovered(fb, note, stop) != IsamOk) return IsamJournalFailed;
  }
  fb.journal.hasEntries = fb.journal.hasEntries || !entries.empty();
  if (!keep) {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      if (Apply(fb, *it) != IsamOk) return IsamJournalFailed;
    }
  }
  for (int i = 1; i <= fb.keyCount; ++i) fb.superPagesInUse = std::max(fb.superPagesInUse, fb.desc[i].used);
  // Until the journal is cut back it must not be added to.
  fb.journal.hasEntries = !entries.empty();
  if (!keep && CommitFiles(fb) != IsamOk) return IsamJournalFailed;
  if (atEnd) {
    if (TruncateJournal(fb) != IsamOk) return IsamJournalFailed;
  } else {
    ResetTables(fb);
    fb.journal.end = JournalStart;
  }
  if (switched != nullptr) *switched = keep;
  return IsamOk;
}

}  // namespace isam

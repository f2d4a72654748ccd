/*
 * Keeps the dialog file that lets several nodes sharing a fileblock tell one another which files
 * changed. ExamineDialog decides whether the file holds nothing, a node area or a journal.
 * InitialiseNodeArea rebuilds the area with every slot set to everything-changed. PostChangeSet
 * ORs one node's changes into every other node's slot. ReadOwnSlot and ClearOwnSlot let a node
 * fetch its pending changes and then reset them. All offsets come from NodeSlotOffset, so the slot
 * width S depends only on the key count. For example, 3 keys give S = 4 / 8 + 1 = 1.
 */
#include "isam/dialog_file.h"

#include <algorithm>
#include <array>

#include "isam/engine.h"
#include "isam/file_format.h"
#include "isam/isam_status.h"
#include "platform/bytes.h"

namespace isam {

namespace {

constexpr int64_t SingleReadLimit = 512;
constexpr int64_t ChunkBytes = 513;

int Slot(const FileBlock& fb) { return ChangeSlotBytes(fb.keyCount); }

}  // namespace

// Every bit set, so the receiving node re-reads every header and drops all its cached pages.
ChangeSet AllChanged(const FileBlock& fb) { return ChangeSet(static_cast<size_t>(Slot(fb)), 0xFF); }
ChangeSet NoChange(const FileBlock& fb) { return ChangeSet(static_cast<size_t>(Slot(fb)), 0); }

uint16_t ExamineDialog(FileBlock& fb, DialogContents& contents) {
  int64_t size = 0;
  if (uint16_t st = fb.dialog.Size(size); st != IsamOk) return st;
  contents = DialogContents::Journal;
  // A size of 0 or 1 holds at most the gate byte. A size of 2, or 3 or more without the marker,
  // stays Journal.
  if (size <= JournalStart) {
    contents = DialogContents::Empty;
  } else if (size >= NodeAreaOffset) {
    std::array<uint8_t, 2> marker{};
    if (uint16_t st = fb.dialog.ReadAt(NodeAreaMarkerAt, marker); st != IsamOk) return st;
    if (platform::GetU16(marker, 0) == NodeAreaMarker) {
      // A node area laid out for another number of nodes holds no journal
      // either: it only needs laying out again.
      contents = size == NodeAreaSize(fb.keyCount, TheEngine().maxNodes) ? DialogContents::NodeArea
                                                                           : DialogContents::Empty;
    }
  }
  return IsamOk;
}

// For example, 3 keys and 50 nodes give NodeAreaSize = 3 + 51 * 1 = 54, so 53 bytes are written
// from offset 1. Cutting the file to 1 byte first keeps the gate and drops any journal or area of
// another size.
uint16_t InitialiseNodeArea(FileBlock& fb) {
  const int64_t size = NodeAreaSize(fb.keyCount, TheEngine().maxNodes);
  // Everything after the gate: the marker, then every node's slot.
  std::vector<uint8_t> area(static_cast<size_t>(size - NodeAreaMarkerAt), 0xFF);
  platform::PutU16(area, 0, NodeAreaMarker);
  if (uint16_t st = fb.dialog.Truncate(NodeAreaMarkerAt); st != IsamOk) return st;
  return fb.dialog.WriteAt(NodeAreaMarkerAt, area);
}

uint16_t ReadOwnSlot(FileBlock& fb, ChangeSet& slot, bool& valid) {
  const int s = Slot(fb);
  const int node = TheEngine().nodeNumber;
  slot.assign(static_cast<size_t>(s), 0);
  valid = false;
  int64_t size = 0;
  if (uint16_t st = fb.dialog.Size(size); st != IsamOk) return st;
  // The file must reach the end of this node's slot; a shorter file leaves slot zeroed and valid
  // false.
  const int64_t through = NodeSlotOffset(fb.keyCount, node + 1);
  if (size < through) return IsamOk;  // no node area: a journal, or empty
  // Small areas take one read from offset 0. The marker is at offset 1 and the own slot is the
  // last s bytes of that read.
  if (through <= SingleReadLimit) {
    std::vector<uint8_t> head(static_cast<size_t>(through));
    if (uint16_t st = fb.dialog.ReadAt(0, head); st != IsamOk) return st;
    valid = platform::GetU16(head, NodeAreaMarkerAt) == NodeAreaMarker;
    std::copy(head.end() - s, head.end(), slot.begin());
    return IsamOk;
  }
  // Larger areas take two reads: the 3-byte head for the marker, and the own slot at its offset.
  std::array<uint8_t, NodeAreaOffset> head{};
  if (uint16_t st = fb.dialog.ReadAt(0, head); st != IsamOk) return st;
  if (uint16_t st = fb.dialog.ReadAt(NodeSlotOffset(fb.keyCount, node), slot); st != IsamOk) return st;
  valid = platform::GetU16(head, NodeAreaMarkerAt) == NodeAreaMarker;
  return IsamOk;
}

uint16_t ClearOwnSlot(FileBlock& fb) {
  ChangeSet zeros = NoChange(fb);
  return fb.dialog.WriteAt(NodeSlotOffset(fb.keyCount, TheEngine().nodeNumber), zeros);
}

uint16_t PostChangeSet(FileBlock& fb, const ChangeSet& set) {
  const int s = Slot(fb);
  const Engine& engine = TheEngine();
  int64_t size = 0;
  if (uint16_t st = fb.dialog.Size(size); st != IsamOk) return st;
  // For example, 20 keys give s = 3 and perChunk = 171, so 51 slots (nodes 0..50) fit in one
  // chunk. With 3 keys and s = 1, one chunk of 2 + 51 bytes is written from offset 1.
  const int perChunk = static_cast<int>(ChunkBytes / s);
  for (int first = 0; first <= engine.maxNodes; first += perChunk) {
    const int count = std::min(perChunk, engine.maxNodes + 1 - first);
    const int64_t offset = NodeSlotOffset(fb.keyCount, first);
    // The first chunk carries the marker in front of it.
    const int64_t start = first == 0 ? NodeAreaMarkerAt : offset;
    std::vector<uint8_t> chunk(static_cast<size_t>(offset - start + static_cast<int64_t>(count) * s), 0);
    // What the file holds of the chunk (a journal just cut off holds none).
    const int64_t have = std::clamp<int64_t>(size - offset, 0, static_cast<int64_t>(count) * s);
    const size_t lead = static_cast<size_t>(offset - start);
    // Existing slot bytes are read first so that bits other nodes posted survive the OR. Slot
    // bytes the file lacks start at zero.
    if (have > 0) {
      std::span<uint8_t> existing(chunk.data() + lead, static_cast<size_t>(have));
      if (uint16_t st = fb.dialog.ReadAt(offset, existing); st != IsamOk) return st;
    }
    if (first == 0) platform::PutU16(chunk, 0, NodeAreaMarker);
    // Slot 0 is never written over. This node's slot is zeroed rather than ORed, since a node does
    // not need to hear of its own changes.
    for (int k = std::max(first, 1); k < first + count; ++k) {
      uint8_t* slot = chunk.data() + lead + static_cast<size_t>(k - first) * s;
      for (int b = 0; b < s; ++b) slot[b] = k == engine.nodeNumber ? 0 : static_cast<uint8_t>(slot[b] | set[b]);
    }
    if (uint16_t st = fb.dialog.WriteAt(start, chunk); st != IsamOk) return st;
  }
  return IsamOk;
}

}  // namespace isam

#pragma once
// The dialog file beside a shared fileblock's data file: a lock gate at
// offset 0, the word 2000 at offset 1 while the node area is valid, and from
// offset 3 one change slot of S bytes per node 0..MaxNodes (slot 0 unused).
// Bit i of a slot (0 = data file, 1..n = index i) tells that node to re-read
// file i's header and drop its cached pages; bit n + 1 tells it that some
// change is pending. In save mode the same file holds the journal instead.
#include <cstdint>
#include <vector>

#include "isam/file_format.h"
#include "isam/fileblock.h"

namespace isam {

// A change set: S bytes, bit i in byte i div 8 at weight 2^(i mod 8).
using ChangeSet = std::vector<uint8_t>;
ChangeSet AllChanged(const FileBlock& fb);
ChangeSet NoChange(const FileBlock& fb);
inline bool HasBit(const ChangeSet& set, int bit) { return (set[bit / 8] >> (bit % 8)) & 1; }
inline void SetBit(ChangeSet& set, int bit) { set[bit / 8] = static_cast<uint8_t>(set[bit / 8] | (1u << (bit % 8))); }
// Bit n + 1: some change is pending for the node.
inline int PendingBit(const FileBlock& fb) { return fb.keyCount + 1; }

enum class DialogContents { Empty, NodeArea, Journal };
// What an open dialog file holds: 1 byte is empty, the node-area size with
// the marker is a valid node area, anything else a journal to replay.
uint16_t ExamineDialog(FileBlock& fb, DialogContents& contents);

// Writes the node area with every slot everything-changed and the marker.
uint16_t InitialiseNodeArea(FileBlock& fb);
// This node's slot; valid only when the node area's marker is present.
uint16_t ReadOwnSlot(FileBlock& fb, ChangeSet& slot, bool& valid);
uint16_t ClearOwnSlot(FileBlock& fb);
// ORs the set into the slot of every other node, clears this node's slot
// and writes the marker, in chunks of at most 512 bytes.
uint16_t PostChangeSet(FileBlock& fb, const ChangeSet& set);

}  // namespace isam

#pragma once
// A fileblock: a data file of fixed slots, an index file holding all its
// B-trees, and a dialog file for multi-node use, opened and closed as one.
// Callers hold a FileBlock* as an opaque handle; the engine owns it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "isam/index_page.h"
#include "isam/isam_file.h"

namespace isam {

constexpr int MaxKeys = 100;
constexpr size_t DataHeaderBytes = 21;
constexpr size_t IndexHeaderBytes = 26;
constexpr uint32_t ValidStamp = 0x56544642;  // stamp of an open fileblock

struct PathStep {
  int32_t page = 0;
  uint8_t item = 0;  // entry found, or the gap after entry `item` descended from
};

struct SearchPath {
  std::array<PathStep, MaxTreeDepth> steps{};
  uint8_t depth = 0;
  bool valid = false;
};

// Per file number: 0 = data file, 1..n = index n. The first five fields
// mirror the file's header.
struct FileDescriptor {
  int32_t firstFree = -1;
  int32_t freeCount = 0;
  int32_t used = 0;
  int32_t slotLength = 0;  // bytes per data slot, or per index page
  int32_t root = 0;
  bool duplicates = false;
  bool headerDirty = false;
  bool takenFromChain = false;
  uint8_t keyLength = 0;
  int64_t base = 0;  // offset of this index's column in the index file
  SearchPath path;
  int32_t spare = 0;
};

struct NetworkRecord;  // multi-node state of a shared fileblock

struct FileBlock {
  uint32_t stamp = 0;
  IsamFile data;
  IsamFile index;
  IsamFile dialog;
  uint8_t keyCount = 0;
  int64_t superPageLength = 0;
  int32_t superPagesInUse = 0;
  std::vector<FileDescriptor> desc;  // 0..keyCount
  bool modified = false;
  bool readOnly = false;
  bool saveMode = false;
  NetworkRecord* network = nullptr;  // present when opened shared

  // Position of page n of index i in the index file.
  int64_t PagePosition(int i, int32_t n) const { return desc[i].base + n * superPageLength; }
};

// Opens an existing fileblock. Name: "PATH\NAME" or "DATAPART;INDEXPART";
// the extensions become DAT, IX and DIA. Null on failure (see IsamStatus()).
FileBlock* OpenFileBlock(std::string_view name, bool readOnly, bool allReadOnly, bool saveMode, bool shared);
uint16_t CloseFileBlock(FileBlock* fb);

// The three file names of a fileblock name.
struct FileBlockNames {
  std::string data, index, dialog;
};
FileBlockNames SplitFileBlockName(std::string_view name);

}  // namespace isam

namespace isam {

// Closes an open fileblock (the steps after the frame's checks). With force
// the files are closed even when writing back failed (engine stop).
uint16_t CloseOpenFileBlock(FileBlock& fb, bool force);

}  // namespace isam

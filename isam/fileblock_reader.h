#pragma once
// Read-only access to a fileblock's files without the engine: for the
// checker and the sysop tool, which must look at fileblocks the engine
// refuses (modified marker set, damaged chains).
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "isam/fileblock.h"

namespace isam {

class FileBlockReader {
 public:
  // Opens the files and reads every header. The status of the first failure;
  // a set modified marker is no failure here (see MarkerSet).
  uint16_t Open(std::string_view name);
  void Close();

  // Open may fail on the index file after the data header was read.
  bool DataHeaderRead() const { return !desc_.empty(); }
  int KeyCount() const { return keyCount_; }
  const FileDescriptor& Desc(int fileNr) const { return desc_[fileNr]; }
  bool MarkerSet() const { return marker_; }
  int64_t DataFileSize() const { return dataSize_; }
  int64_t IndexFileSize() const { return indexSize_; }
  int64_t SuperPageLength() const { return superPageLength_; }
  const FileBlockNames& Names() const { return names_; }

  // Page n of index i; 10175 for a count above 62 or an over-long key.
  uint16_t ReadPage(int i, int32_t n, IndexPage& page);
  uint16_t ReadSlot(int32_t n, std::vector<uint8_t>& bytes);
  // Every entry of index i in key order; 10175 when the tree is damaged
  // (entries read so far stay in out).
  uint16_t ListEntries(int i, std::vector<IndexEntry>& out);
  // The first 4 bytes of slot n (fileNr 0) or page n of index fileNr.
  uint16_t ReadLink(int fileNr, int32_t n, int32_t& link);

  // The dialog file, when there is one (it is opened with the others).
  bool DialogExists() const { return dialogExists_; }
  bool HasDialog() const { return dialog_.handle.IsOpen(); }
  int64_t DialogFileSize() const { return dialogSize_; }
  uint16_t ReadDialog(int64_t pos, std::span<uint8_t> bytes) { return dialog_.ReadAt(pos, bytes); }

 private:
  FileBlockNames names_;
  IsamFile data_;
  IsamFile index_;
  IsamFile dialog_;
  std::vector<FileDescriptor> desc_;
  int keyCount_ = 0;
  bool marker_ = false;
  int64_t dataSize_ = 0;
  int64_t indexSize_ = 0;
  int64_t dialogSize_ = 0;
  bool dialogExists_ = false;
  int64_t superPageLength_ = 0;
};

}  // namespace isam

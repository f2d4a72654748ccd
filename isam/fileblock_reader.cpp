/*
 * Opens a fileblock's data, index and dialog files read-only and decodes the headers into its own
 * descriptors, without any engine state. Callers then read pages, slots and free-chain links by
 * number, or walk an index's tree in key order, using positions computed from those descriptors.
 */
#include "isam/fileblock_reader.h"

#include <array>
#include <functional>
#include <unordered_set>

#include "isam/file_format.h"
#include "isam/fileblock_headers.h"
#include "isam/isam_status.h"
#include "platform/bytes.h"
#include "platform/dos_fs.h"

namespace isam {

uint16_t FileBlockReader::Open(std::string_view name) {
  // Reopening starts from a closed reader, so nothing of an earlier fileblock remains.
  Close();
  names_ = SplitFileBlockName(name);
  data_.name = names_.data;
  index_.name = names_.index;
  dialog_.name = names_.dialog;
  if (uint16_t st = data_.Open(true); st != IsamOk) return st;
  if (uint16_t st = data_.Size(dataSize_); st != IsamOk) return st;
  std::array<uint8_t, DataHeaderBytes> header{};
  if (uint16_t st = data_.ReadAt(DataHeaderAt, header); st != IsamOk) return st;
  FileDescriptor data;
  uint8_t keyCount = 0;
  if (uint16_t st = DecodeDataHeader(header, data, keyCount, marker_); st != IsamOk) return st;
  // A missing dialog file is a clean one.
  dialogSize_ = 0;
  dialogExists_ = platform::FileExists(dialog_.name);
  // A dialog file that exists but will not open leaves HasDialog false and its size 0 without
  // failing Open.
  if (dialogExists_ && dialog_.Open(true) == IsamOk) dialog_.Size(dialogSize_);
  keyCount_ = keyCount;
  desc_.assign(static_cast<size_t>(keyCount) + 1, FileDescriptor{});
  desc_[0] = data;
  if (keyCount_ == 0) return IsamOk;
  if (uint16_t st = index_.Open(true); st != IsamOk) return st;
  if (uint16_t st = index_.Size(indexSize_); st != IsamOk) return st;
  superPageLength_ = 0;
  for (int i = 1; i <= keyCount_; ++i) {
    std::array<uint8_t, IndexHeaderBytes> bytes{};
    if (uint16_t st = index_.ReadAt(superPageLength_, bytes); st != IsamOk) return st;
    desc_[i].base = superPageLength_;
    if (uint16_t st = DecodeIndexHeader(bytes, desc_[i]); st != IsamOk) return st;
    superPageLength_ += desc_[i].slotLength;
  }
  return IsamOk;
}

void FileBlockReader::Close() {
  data_.Close();
  index_.Close();
  dialog_.Close();
  desc_.clear();
  keyCount_ = 0;
}

uint16_t FileBlockReader::ReadPage(int i, int32_t n, IndexPage& page) {
  const FileDescriptor& d = desc_[i];
  std::array<uint8_t, PageBufferSize> bytes{};
  std::span<uint8_t> span(bytes.data(), static_cast<size_t>(d.slotLength));
  // With a super-page of 500 and base 200, page 2 starts at 200 + 2 × 500 = 1200.
  if (uint16_t st = index_.ReadAt(d.base + n * superPageLength_, span); st != IsamOk) return st;
  return UnpackPage(span, d.keyLength, page) ? IsamOk : IsamStructureDamaged;
}

uint16_t FileBlockReader::ListEntries(int i, std::vector<IndexEntry>& out) {
  std::unordered_set<int32_t> seen;
  // The walk is in key order: the first child's subtree, then each entry followed by its child's
  // subtree; child 0 ends a branch.
  std::function<uint16_t(int32_t, int)> walk = [&](int32_t n, int depth) -> uint16_t {
    if (n == 0) return IsamOk;
    // A page out of range, seen twice or deeper than MaxTreeDepth counts as damage, so a cyclic
    // tree cannot recurse forever.
    if (depth > MaxTreeDepth || n < 0 || n > desc_[i].used || !seen.insert(n).second) return IsamStructureDamaged;
    IndexPage page;
    if (uint16_t st = ReadPage(i, n, page); st != IsamOk) return st;
    if (uint16_t st = walk(page.firstChild, depth + 1); st != IsamOk) return st;
    for (int k = 1; k <= page.m; ++k) {
      out.push_back(page.e[k]);
      if (uint16_t st = walk(page.e[k].child, depth + 1); st != IsamOk) return st;
    }
    return IsamOk;
  };
  return walk(desc_[i].root, 1);
}

uint16_t FileBlockReader::ReadSlot(int32_t n, std::vector<uint8_t>& bytes) {
  bytes.assign(static_cast<size_t>(desc_[0].slotLength), 0);
  return data_.ReadAt(static_cast<int64_t>(n) * desc_[0].slotLength, bytes);
}

uint16_t FileBlockReader::ReadLink(int fileNr, int32_t n, int32_t& link) {
  std::array<uint8_t, FreeLinkBytes> bytes{};
  // link is set from the buffer whatever the read returned, so the status must be checked first.
  uint16_t st = fileNr == 0 ? data_.ReadAt(static_cast<int64_t>(n) * desc_[0].slotLength + FreeLinkAt, bytes)
                            : index_.ReadAt(desc_[fileNr].base + n * superPageLength_ + FreeLinkAt, bytes);
  link = platform::GetI32(bytes, 0);
  return st;
}

}  // namespace isam

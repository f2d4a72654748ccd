/*
 * Writes the files of an empty fileblock: a data file holding only its header slot and, when
 * indexes are asked for, an index file holding one header page per index, laid end to end.
 */
#include "isam/fileblock_create.h"

#include "isam/file_format.h"
#include "isam/fileblock.h"
#include "isam/fileblock_headers.h"
#include "isam/isam_status.h"

namespace isam {

namespace {

uint16_t WriteNewFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  IsamFile file;
  file.name = name;
  uint16_t st = file.Create();
  if (st == IsamOk) st = file.WriteAt(0, bytes);
  // The close runs even after a failed write, and its status is kept only when nothing failed
  // before it.
  if (uint16_t closed = file.Close(); st == IsamOk) st = closed;
  return st;
}

}  // namespace

EngineStatus CreateFileBlock(std::string_view name, int32_t slotLength, const std::vector<IndexSpec>& indexes) {
  if (indexes.size() > MaxKeys) return IsamTooManyKeys;
  if (slotLength < MinSlotLength || slotLength > MaxSlotLength) return IsamStructureDamaged;
  for (const IndexSpec& wanted : indexes) {
    if (wanted.keyLength < 1 || wanted.keyLength > MaxKeyLength) return IsamBadKeyLength;
  }
  FileBlockNames names = SplitFileBlockName(name);

  FileDescriptor data;
  data.slotLength = slotLength;
  std::vector<uint8_t> dataBytes(static_cast<size_t>(slotLength), 0);
  EncodeDataHeader(data, static_cast<uint8_t>(indexes.size()), dataBytes);
  if (uint16_t st = WriteNewFile(names.data, dataBytes); st != IsamOk) return st;
  if (indexes.empty()) return IsamOk;

  std::vector<uint8_t> superPage;
  for (const IndexSpec& wanted : indexes) {
    FileDescriptor d;
    d.slotLength = PageLength(wanted.keyLength);
    d.duplicates = wanted.duplicates;
    size_t base = superPage.size();
    // Each header page is as long as that index's pages, so the header of index k starts where the
    // pages of indexes 1 to k-1 end.
    superPage.resize(base + static_cast<size_t>(d.slotLength), 0);
    EncodeIndexHeader(d, std::span(superPage).subspan(base));
  }
  return WriteNewFile(names.index, superPage);
}

}  // namespace isam

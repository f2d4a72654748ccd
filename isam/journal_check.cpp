/*
 * Checks the dialog file as the next open will find it, reading only. CheckDialogFile first sets
 * aside an unreadable, missing, empty or node-area dialog file, then lets a JournalReader walk the
 * journal from JournalStart, entry by entry, the way a replay reads it. Each header image and page
 * image is checked against the open fileblock's descriptors. The first entry a replay would refuse
 * becomes a fault naming its offset; otherwise the number of whole entries decides between no
 * message and a note that the open will put them back.
 */
#include "isam/journal_check.h"

#include <algorithm>
#include <array>
#include <vector>

#include "isam/dialog_file.h"
#include "isam/file_format.h"
#include "isam/fileblock_headers.h"
#include "isam/isam_status.h"
#include "isam/journal.h"
#include "platform/bytes.h"

namespace isam {

namespace {

constexpr int64_t HeaderEntryLength = static_cast<int64_t>(HeaderEntryBytes);
constexpr int64_t PageImageLead = static_cast<int64_t>(PageImageEntriesAt);

// Reads the journal the way a replay does, entry by entry, and names the
// first thing a replay would refuse.
class JournalReader {
 public:
  // pages_ is the largest used count over indexes 1..KeyCount, so a page image's page number can
  // also pass when it fits the largest index rather than its own.
  explicit JournalReader(FileBlockReader& r) : r_(r), size_(r.DialogFileSize()) {
    for (int i = 1; i <= r_.KeyCount(); ++i) pages_ = std::max(pages_, r_.Desc(i).used);
  }

  // Empty when every entry is whole; entries counts them.
  std::string Walk(int& entries) {
    int64_t pos = JournalStart;
    entries = 0;
    // Each entry's length follows from its code, so the walk reaches the end only when the lengths
    // add up to the file's size exactly; one wrong length puts every later read off.
    while (pos < size_) {
      std::array<uint8_t, 2> code{};
      if (pos + 2 > size_ || r_.ReadDialog(pos, code) != IsamOk) return At(pos, "entry cut short");
      const uint16_t word = platform::GetU16(code, EntryCodeAt);
      // A node-area marker in the code position ends the journal as whole, and only the entries
      // before it are counted.
      if (word == NodeAreaMarker) return {};
      std::string fault;
      if (word == HeaderImageCode) {
        fault = Header(pos);
        pos += HeaderEntryLength;
      } else if (word >= 1 && word <= MaxEntries) {
        int64_t length = 0;
        fault = Page(pos, word, length);
        pos += length;
      } else {
        fault = At(pos, "unknown entry code " + std::to_string(word));
      }
      if (!fault.empty()) return fault;
      ++entries;
    }
    return {};
  }

 private:
  static std::string At(int64_t pos, const std::string& what) {
    return "offset " + std::to_string(pos) + ": " + what;
  }

  // The image is decoded over the open file's descriptor and refused when its file number, key
  // count, key length or slot length differs from the open file, or when a saved chain head or
  // first free slot lies outside 1..used.
  std::string Header(int64_t pos) {
    std::array<uint8_t, HeaderEntryBytes> raw{};
    if (pos + HeaderEntryLength > size_ || r_.ReadDialog(pos, raw) != IsamOk) return At(pos, "header image cut short");
    const int file = platform::GetU16(raw, HeaderImageFileAt);
    if (file > r_.KeyCount()) return At(pos, "header image of file " + std::to_string(file));
    std::span<const uint8_t> image(raw.data() + HeaderImageAt, IndexHeaderBytes);
    FileDescriptor d = r_.Desc(file);
    if (file == 0) {
      uint8_t keys = 0;
      bool marker = false;
      if (DecodeDataHeader(image, d, keys, marker) != IsamOk || keys != r_.KeyCount()) {
        return At(pos, "data header image does not fit the data file");
      }
    } else if (DecodeIndexHeader(image, d) != IsamOk || d.keyLength != r_.Desc(file).keyLength) {
      return At(pos, "header image of index " + std::to_string(file) + " does not fit it");
    }
    if (d.slotLength != r_.Desc(file).slotLength) return At(pos, "header image with another slot length");
    const int32_t oldHead = platform::GetI32(raw, HeaderImageOldHeadAt);
    if (oldHead != NoChainHead && (oldHead < 1 || oldHead > d.used)) {
      return At(pos, "free-chain head " + std::to_string(oldHead) + " outside 1.." + std::to_string(d.used));
    }
    // A firstFree of -1 means no free slot; with used 10, a firstFree of 11 is refused.
    if (d.firstFree != -1 && (d.firstFree < 1 || d.firstFree > d.used)) {
      return At(pos, "first free " + std::to_string(d.firstFree) + " outside 1.." + std::to_string(d.used));
    }
    return {};
  }

  std::string Page(int64_t pos, uint16_t m, int64_t& length) {
    std::array<uint8_t, PageImageEntriesAt> lead{};
    length = PageImageLead;
    // The fixed lead is read first because the index it names gives the key length, and only then
    // is the whole entry's length known.
    if (pos + PageImageLead > size_ || r_.ReadDialog(pos, lead) != IsamOk) return At(pos, "page image cut short");
    const int index = platform::GetU16(lead, PageImageIndexAt);
    if (index < 1 || index > r_.KeyCount()) return At(pos, "page image of index " + std::to_string(index));
    const int keyLength = r_.Desc(index).keyLength;
    // With m 3 and an entry stride of s bytes, the entries take 3*s bytes, and PageImageBytes adds
    // the fields around them.
    const size_t entries = static_cast<size_t>(m) * EntryStride(keyLength);
    length = static_cast<int64_t>(PageImageBytes(entries));
    std::vector<uint8_t> raw(static_cast<size_t>(length));
    if (pos + length > size_ || r_.ReadDialog(pos, raw) != IsamOk) return At(pos, "page image cut short");
    const int32_t page = platform::GetI32(raw, PageImagePageAt(entries));
    const int32_t firstChild = platform::GetI32(raw, PageImageFirstChildAt(entries));
    if (page < 1 || page > std::max(r_.Desc(index).used, pages_) || firstChild < 0) {
      return At(pos, "page image of page " + std::to_string(page) + " of index " + std::to_string(index));
    }
    // The image is rebuilt as a stored page (count, first child, entries) so that UnpackPage
    // applies the same check that reading a cached page does.
    std::vector<uint8_t> stored(StoredPageBytes(m, keyLength), 0);
    platform::PutU16(stored, PageCountAt, m);
    platform::PutI32(stored, PageFirstChildAt, firstChild);
    std::copy_n(raw.begin() + PageImageLead, entries, stored.begin() + PageEntriesAt);
    IndexPage check;
    if (!UnpackPage(stored, keyLength, check)) return At(pos, "page image with an over-long key");
    return {};
  }

  FileBlockReader& r_;
  int64_t size_;
  int32_t pages_ = 0;
};

// A node area has the marker at NodeAreaMarkerAt and a length past NodeAreaOffset of whole change
// slots: with slot size S, NodeAreaOffset+2S passes, NodeAreaOffset+2S+1 does not.
bool IsNodeArea(FileBlockReader& r) {
  const int64_t size = r.DialogFileSize();
  std::array<uint8_t, 2> marker{};
  if (size < NodeAreaOffset || r.ReadDialog(NodeAreaMarkerAt, marker) != IsamOk) return false;
  return platform::GetU16(marker, 0) == NodeAreaMarker && (size - NodeAreaOffset) % ChangeSlotBytes(r.KeyCount()) == 0;
}

}  // namespace

std::string CheckDialogFile(FileBlockReader& reader) {
  // An existing dialog file that cannot be read is reported before anything else, since opening
  // needs it.
  if (reader.DialogExists() && !reader.HasDialog()) return "dialog file: cannot be read; no node can open the database";
  if (!reader.HasDialog() || reader.DialogFileSize() <= JournalStart || IsNodeArea(reader)) return {};
  int entries = 0;
  const std::string fault = JournalReader(reader).Walk(entries);
  if (!fault.empty()) {
    return "dialog file: damaged journal (" + fault + "); the next open fails with 10180";
  }
  // A journal that meets a node-area marker at once has no entries and needs no message.
  if (entries == 0) return {};
  return "dialog file: journal of an interrupted change left behind (" + std::to_string(entries) +
         " entries); the next open puts them back";
}

}  // namespace isam

/*
 * Lists a ZIP file's members without starting another program. FindEnd finds the end record among
 * the file's last bytes, ReadZipDirectory reads the central directory it points to and turns each
 * entry into an ArchiveMember through SetKind, then reads every member's local header to mark
 * names that differ. Forms it does not handle return Unsupported and inconsistencies Damaged;
 * members is left empty on every return but Listed.
 */
#include "frontends/lib/zip_listing.h"

#include <algorithm>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/bytes.h"

namespace toolkit {
namespace {

using platform::GetU16;
using platform::GetU32;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kEnd64LocatorSignature = 0x07064b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr size_t kEndSize = 22;
constexpr size_t kEnd64LocatorSize = 20;
constexpr size_t kCentralSize = 46;
constexpr size_t kLocalSize = 30;
// The end record's comment length is 16 bits, so the record starts at most this many bytes plus
// its own size before the file's end.
constexpr size_t kMaxComment = 0xFFFF;

// File-type bits of a Unix mode, which SetKind takes from the upper 16 bits of the external
// attributes; kDosDirectory is the DOS attribute bit in the low byte.
constexpr uint32_t kTypeMask = 0170000;
constexpr uint32_t kTypeFile = 0100000;
constexpr uint32_t kTypeDir = 0040000;
constexpr uint32_t kTypeLink = 0120000;
constexpr uint32_t kDosDirectory = 0x10;

class File {
 public:
  explicit File(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~File() {
    if (fd_ >= 0) close(fd_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  bool Open() const { return fd_ >= 0; }
  // Zero when fstat fails or the file is not regular, which FindEnd then rejects as shorter than
  // an end record.
  uint64_t Size() const {
    struct stat st;
    return fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
  }
  // Exactly count bytes at offset, or false.
  bool Read(uint64_t offset, size_t count, Bytes& out) const {
    out.resize(count);
    size_t done = 0;
    while (done < count) {
      ssize_t n = pread(fd_, out.data() + done, count - done, static_cast<off_t>(offset + done));
      // End of file (0) fails like an error, so a record cut short by the file's end is never
      // half-filled.
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

 private:
  int fd_;
};

struct EndRecord {
  uint64_t at = 0;  // file offset of the end record
  uint32_t entries = 0;
  uint32_t directorySize = 0;
  uint32_t directoryOffset = 0;
};

// The end record is the last signature whose comment reaches exactly to
// the end of the file.
bool FindEnd(const File& file, uint64_t size, EndRecord& end, Bytes& tail, bool& zip64) {
  if (size < kEndSize) return false;
  // Covers the largest comment plus the ZIP64 locator just ahead of the record; a 500-byte file is
  // read whole.
  uint64_t tailSize = std::min<uint64_t>(size, kEndSize + kMaxComment + kEnd64LocatorSize);
  uint64_t tailStart = size - tailSize;
  if (!file.Read(tailStart, static_cast<size_t>(tailSize), tail)) return false;
  // Walks back from the last offset where a whole record fits, so the signature nearest the end is
  // tried first; i-- > 0 stops after offset 0.
  for (size_t i = static_cast<size_t>(tailSize - kEndSize) + 1; i-- > 0;) {
    if (GetU32(tail, i) != kEndSignature) continue;
    // Bytes 20-21 hold the comment length: a record at i=10 in a 40-byte tail passes only with
    // length 8, so a signature inside a comment or before trailing bytes fails.
    if (i + kEndSize + GetU16(tail, i + 20) != tailSize) continue;
    end.at = tailStart + i;
    uint16_t disk = GetU16(tail, i + 4);
    uint16_t directoryDisk = GetU16(tail, i + 6);
    uint16_t entriesHere = GetU16(tail, i + 8);
    end.entries = GetU16(tail, i + 10);
    end.directorySize = GetU32(tail, i + 12);
    end.directoryOffset = GetU32(tail, i + 16);
    // Several disks, a split entry count, a field at its maximum or a ZIP64 locator right before
    // the record all mean a form this reader leaves alone.
    zip64 = disk != 0 || directoryDisk != 0 || entriesHere != end.entries || end.entries == 0xFFFF ||
            end.directorySize == 0xFFFFFFFF || end.directoryOffset == 0xFFFFFFFF ||
            (i >= kEnd64LocatorSize && GetU32(tail, i - kEnd64LocatorSize) == kEnd64LocatorSignature);
    return true;
  }
  return false;
}

void SetKind(uint32_t external, ArchiveMember& m) {
  // Whatever system wrote it, a type in the upper half is what unzip may
  // act on; anything but a file or a folder there is refused later.
  uint32_t type = (external >> 16) & kTypeMask;
  bool folderName = !m.name.empty() && (m.name.back() == '/' || m.name.back() == '\\');
  // unzip makes a folder of a name ending in a separator whatever its mode.
  bool plain = type == 0 || type == kTypeFile;
  // External 0x10 with no upper type is a folder by its DOS bit; a name ending in a separator
  // counts as a folder only when its type is 0 or a plain file.
  m.directory = type == kTypeDir || (plain && folderName) || (type == 0 && (external & kDosDirectory) != 0);
  m.link = type == kTypeLink;
  m.special = type != 0 && type != kTypeFile && type != kTypeDir && type != kTypeLink;
}

}  // namespace

ZipDirectory ReadZipDirectory(const std::string& path, std::vector<ArchiveMember>& members, std::string& error) {
  members.clear();
  File file(path);
  if (!file.Open()) {
    error = "cannot be opened";
    return ZipDirectory::Damaged;
  }
  const uint64_t size = file.Size();
  EndRecord end;
  Bytes buffer;
  bool zip64 = false;
  // No end record where this reader looks (trailing bytes, another
  // format), or data ahead of the archive (a self-extractor), which moves
  // every offset: the universal lister judges those.
  if (!FindEnd(file, size, end, buffer, zip64)) return ZipDirectory::Unsupported;
  // Without leading data the directory ends where the end record starts: offset 1000 plus size 200
  // needs the record at 1200.
  if (zip64 || uint64_t{end.directoryOffset} + end.directorySize != end.at) return ZipDirectory::Unsupported;

  Bytes directory;
  if (!file.Read(end.directoryOffset, end.directorySize, directory)) {
    error = "damaged ZIP file (central directory cut short)";
    return ZipDirectory::Damaged;
  }
  std::vector<uint32_t> localOffsets;
  size_t at = 0;
  for (uint32_t n = 0; n < end.entries; ++n) {
    if (at + kCentralSize > directory.size() || GetU32(directory, at) != kCentralSignature) {
      error = "damaged ZIP file (central directory entry " + std::to_string(n + 1) + ")";
      members.clear();
      return ZipDirectory::Damaged;
    }
    const uint32_t compressed = GetU32(directory, at + 20);
    const uint32_t size32 = GetU32(directory, at + 24);
    const size_t nameLength = GetU16(directory, at + 28);
    const size_t extraLength = GetU16(directory, at + 30);
    const size_t commentLength = GetU16(directory, at + 32);
    const uint16_t startDisk = GetU16(directory, at + 34);
    const uint32_t external = GetU32(directory, at + 38);
    const uint32_t local = GetU32(directory, at + 42);
    const size_t next = at + kCentralSize + nameLength + extraLength + commentLength;
    if (next > directory.size()) {
      error = "damaged ZIP file (central directory entry " + std::to_string(n + 1) + ")";
      members.clear();
      return ZipDirectory::Damaged;
    }
    // A field at its 32-bit maximum defers to a ZIP64 extra field, and a nonzero start disk means
    // a spanned archive.
    if (compressed == 0xFFFFFFFF || size32 == 0xFFFFFFFF || local == 0xFFFFFFFF || startDisk != 0) {
      members.clear();
      return ZipDirectory::Unsupported;
    }
    ArchiveMember m;
    m.name.assign(reinterpret_cast<const char*>(directory.data() + at + kCentralSize), nameLength);
    m.size = size32;
    SetKind(external, m);
    members.push_back(std::move(m));
    localOffsets.push_back(local);
    at = next;
  }
  if (at != directory.size()) {
    error = "damaged ZIP file (central directory holds more than its entries)";
    members.clear();
    return ZipDirectory::Damaged;
  }
  for (size_t i = 0; i < members.size(); ++i) {
    const std::string& name = members[i].name;
    // Only the fixed header and as many bytes as the central name are read; offset 26 of the local
    // header holds its name length.
    if (!file.Read(localOffsets[i], kLocalSize + name.size(), buffer) || GetU32(buffer, 0) != kLocalSignature) {
      error = "damaged ZIP file (" + name + ": no local header)";
      members.clear();
      return ZipDirectory::Damaged;
    }
    // A different name length or different name bytes marks the member.
    members[i].disguised =
        GetU16(buffer, 26) != name.size() ||
        name.compare(0, name.size(), reinterpret_cast<const char*>(buffer.data() + kLocalSize), name.size()) != 0;
  }
  return ZipDirectory::Listed;
}

}  // namespace toolkit

/*
 * Builds the index keys of the file database from a decoded record. Names are cut and zero-padded
 * to their field length, then packed. Area, date and time become fixed-width keys. Each result is
 * cut to MaxKeyLength. BuildFileKey gives keys 1 to 5, and KeywordKey gives key 6 entries one
 * keyword at a time.
 */
#include "wildcat/file_keys.h"

#include <algorithm>

#include "isam/key_encoding.h"
#include "wildcat/file_record.h"

namespace wildcat {

namespace {

constexpr size_t FileNameKeyBytes = 9;
constexpr size_t IndexedNameChars = 25;
constexpr size_t IndexedNameKeyBytes = 19;
constexpr size_t KeywordChars = 10;
constexpr size_t KeywordKeyBytes = 8;

// Cuts to length and fills with character 0, so "A.ZIP" at 12 gives five characters followed by
// seven zeros.
std::string Padded(std::string_view text, size_t length) {
  std::string out(text.substr(0, std::min(text.size(), length)));
  out.resize(length, '\0');
  return out;
}

}  // namespace

std::string PackFileName(std::string_view name) {
  return isam::PackKey(isam::PackVariant::Printable, Padded(name, FileNameLength), FileNameKeyBytes);
}

std::string KeywordKey(std::string_view keyword) {
  if (keyword.empty()) return {};
  return isam::PackKey(isam::PackVariant::Printable, keyword.substr(0, std::min(keyword.size(), KeywordChars)),
                       KeywordKeyBytes);
}

std::string BuildFileKey(const WildcatFileRecord& r, int keyNumber) {
  std::string key;
  const std::string name = r.FileName.Text();
  switch (keyNumber) {
    case 1:
      key = PackFileName(name);
      break;
    case 2:
      key = isam::WordKey(r.AreaNumber) + PackFileName(name);
      break;
    case 3:
      key = isam::WordKey(r.AreaNumber) + isam::WordKey(r.FileDate) + isam::LongKey(r.FileTime);
      break;
    case 4:
      key = std::string((r.FileFlags & FlagKeyOne) != 0 ? "1" : "0") + PackFileName(name);
      break;
    case 5:
      if (!r.IndexedName.Empty()) {
        key = isam::PackKey(isam::PackVariant::Printable, Padded(r.IndexedName.Text(), IndexedNameChars),
                            IndexedNameKeyBytes);
      }
      break;
    // Any other number, key 6 included, gives the empty key, which UpdateFileKeys takes as no
    // entry to remove or insert.
    default:
      break;
  }
  return key.substr(0, std::min(key.size(), MaxKeyLength));
}

}  // namespace wildcat

#include "wildcat/makewild_record.h"

#include <algorithm>

#include "platform/bytes.h"

namespace wildcat {

MakeWildRecord DecodeMakeWild(std::span<const uint8_t> bytes) {
  MakeWildRecord r;
  r.BbsName.Load(bytes, MakeWildBbsNameAt);
  r.DatabaseDir.Load(bytes, MakeWildDatabaseDirAt);
  r.NetworkType = platform::GetU8(bytes, MakeWildNetworkTypeAt);
  r.SaveModeCode = platform::GetU8(bytes, MakeWildSaveModeAt);
  r.DefaultNode = platform::GetU8(bytes, MakeWildDefaultNodeAt);
  r.WildcatOptions = platform::GetU32(bytes, MakeWildOptionsAt);
  return r;
}

void EncodeMakeWild(const MakeWildRecord& r, std::span<uint8_t> bytes) {
  // The name field ends where the database directory begins; the directory
  // takes only the bytes its length byte covers, so neither overwrites the
  // network type behind it.
  r.BbsName.Store(bytes, MakeWildBbsNameAt);
  size_t dirBytes = 1 + r.DatabaseDir.Length();
  std::copy_n(r.DatabaseDir.bytes.begin(), dirBytes, bytes.begin() + MakeWildDatabaseDirAt);
  platform::PutU8(bytes, MakeWildNetworkTypeAt, r.NetworkType);
  platform::PutU8(bytes, MakeWildSaveModeAt, r.SaveModeCode);
  platform::PutU8(bytes, MakeWildDefaultNodeAt, r.DefaultNode);
  platform::PutU32(bytes, MakeWildOptionsAt, r.WildcatOptions);
}

}  // namespace wildcat

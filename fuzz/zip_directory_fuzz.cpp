// A ZIP file's central directory as the ZIP front-ends read it before they
// unpack an upload: any bytes, any length.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_folder.h"
#include "frontends/lib/zip_listing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteHostFile("UPLOAD.ZIP", data, size);
  std::vector<toolkit::ArchiveMember> members;
  std::string error;
  const toolkit::ZipDirectory result =
      toolkit::ReadZipDirectory((fuzz::Folder() / "UPLOAD.ZIP").string(), members, error);
  if (result == toolkit::ZipDirectory::Listed) {
    // Every member takes 46 bytes of the table, which ends in a 22-byte record.
    FUZZ_CHECK(members.size() * 46 + 22 <= size);
    for (const toolkit::ArchiveMember& m : members) {
      FUZZ_CHECK(!(m.directory && (m.link || m.special)));
      FUZZ_CHECK(m.name.size() <= 0xFFFF);
    }
  } else {
    FUZZ_CHECK(members.empty());
    FUZZ_CHECK(result == toolkit::ZipDirectory::Unsupported || !error.empty());
  }
  return 0;
}

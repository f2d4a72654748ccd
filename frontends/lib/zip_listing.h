#pragma once
// The members of a ZIP file read in-process from its central directory,
// the table unzip and zip work from: names byte for byte as unzip writes
// them, at a small fraction of the cost of starting a lister.

#include <string>
#include <vector>

#include "frontends/lib/archive_listing.h"

namespace toolkit {

enum class ZipDirectory {
  Listed,       // members filled in
  Unsupported,  // a form this reader leaves to the universal lister (ZIP64, spanned, data ahead of the archive)
  Damaged,      // unreadable or self-contradicting: error says why
};

// Reads the central directory and checks every member's local header
// against it: a member named otherwise there is marked disguised (other
// readers go by the local name, unzip by the central one).
ZipDirectory ReadZipDirectory(const std::string& path, std::vector<ArchiveMember>& members, std::string& error);

}  // namespace toolkit

#pragma once
// The members of an archive as the universal lister (lsar) reads them, or
// for a ZIP file as its central directory says, so every extracting
// front-end can judge an archive before unpacking it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace toolkit {

struct ArchiveMember {
  std::string name;        // as stored, '/' or '\' separated
  uint64_t size = 0;       // declared uncompressed size
  bool directory = false;
  bool link = false;       // symbolic or hard link
  bool special = false;    // device, fifo, socket
  bool disguised = false;  // named otherwise in its own header than in the archive's table
};

// A way of listing an archive: false with a message when it cannot be read.
using ArchiveLister =
    std::function<bool(const std::string& archive, std::vector<ArchiveMember>& members, std::string& error)>;

// Lists the archive with lsar; false with a message when it cannot be read.
bool ListArchive(const std::string& archive, std::vector<ArchiveMember>& members, std::string& error);

// Lists a ZIP file from its central directory in-process (zip_listing.h),
// or with ListArchive for the forms that reader leaves to it.
bool ListZipArchive(const std::string& archive, std::vector<ArchiveMember>& members, std::string& error);

// Reads a listing in the lister's JSON form (split out for tests).
bool ParseArchiveListing(const std::string& json, std::vector<ArchiveMember>& members, std::string& error);

}  // namespace toolkit

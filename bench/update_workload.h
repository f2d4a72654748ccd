#pragma once
// The work of the database update benchmark: a board's worth of file
// records and a sequence of uploads that rewrite some of them, the same for
// every database measured. Deterministic for a given seed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "wildcat/file_record.h"

namespace bench {

constexpr uint16_t AreaCount = 20;

// One upload's record update: the arguments of the board's update call.
struct Upload {
  size_t position = 0;  // of the record in the file list (its reference - 1)
  std::string oldName;
  std::string newName;
  int32_t fileSize = 0;
  uint32_t fileStamp = 0;
  std::string description;
  bool failed = false;
  std::string filePath;  // DOS path in the record's area folder
};

// The folder of a file area (1-based) below the board folder.
std::string AreaFolder(const std::string& boardDir, uint16_t area);

// count records named F0000001.ZIP onwards, listed in random order, spread
// over the areas, with descriptions, keywords (when the board's keyword
// option is on), an uploader's name for most and extended text for some.
std::vector<wildcat::WildcatFileRecord> MakeFiles(size_t count, uint32_t seed);

// count uploads over distinct random records: each renames its file from
// .ZIP to .ARJ and brings a new size, stamp and description.
std::vector<Upload> MakeUploads(const std::vector<wildcat::WildcatFileRecord>& files, const std::string& boardDir,
                                size_t count, uint32_t seed);

}  // namespace bench

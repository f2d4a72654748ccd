// FILEAREA.DAT: records of any content, and a file of any length. The first
// two bytes choose the area asked for, the next one the length of the file
// path looked up (taken from the input's end); the rest is the file.
#include <cstdint>
#include <string>
#include <vector>

#include "config/config_record.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_folder.h"
#include "platform/dos_fs.h"
#include "wildcat/file_area.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Folder();
  if (size < 3) return 0;
  const uint16_t area = static_cast<uint16_t>(data[0] | (data[1] << 8));
  size_t pathLength = data[2];
  data += 3;
  size -= 3;
  if (pathLength > size) pathLength = size;
  const std::string filePath(reinterpret_cast<const char*>(data + size - pathLength), pathLength);
  size -= pathLength;

  std::vector<uint8_t> record(wildcat::FileAreaRecordSize, 0);
  std::copy_n(data, std::min(size, record.size()), record.begin());
  const wildcat::AreaPaths paths = wildcat::DecodeAreaPaths(record);
  std::vector<uint8_t> copy(wildcat::FileAreaRecordSize, 0);
  wildcat::EncodeAreaPaths(paths, copy);
  const wildcat::AreaPaths again = wildcat::DecodeAreaPaths(copy);
  for (int i = 0; i < wildcat::FileAreaPathCount; ++i)
    FUZZ_CHECK(again[i].bytes == paths[i].bytes);

  fuzz::WriteHostFile("WC/FILEAREA.DAT", data, size);
  config::Config.MakeWildPath = "C:\\WC\\MakeWild.Dat";
  (void)platform::ChangeDirectory("C:\\");
  (void)wildcat::FileInArea(filePath, area);
  (void)wildcat::FileInArea(filePath, static_cast<uint16_t>(area % 4));
  return 0;
}

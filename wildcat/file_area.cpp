#include "wildcat/file_area.h"

#include "platform/dos_fs.h"
#include "platform/dos_path_text.h"
#include "wildcat/board_files.h"

namespace wildcat {

AreaPaths DecodeAreaPaths(std::span<const uint8_t> record) {
  AreaPaths paths;
  for (int i = 0; i < FileAreaPathCount; ++i) paths[i].Load(record, FileAreaPathAt[i]);
  return paths;
}

void EncodeAreaPaths(const AreaPaths& paths, std::span<uint8_t> record) {
  for (int i = 0; i < FileAreaPathCount; ++i) paths[i].Store(record, FileAreaPathAt[i]);
}

bool FileInArea(std::string_view filePath, uint16_t area) {
  // Whole: a path cut inside a folder name would lie in that folder's parent.
  std::string p = platform::names::Upper(filePath);
  std::string dir = platform::names::DirectoryPrefix(p);
  if (dir.empty()) dir = platform::names::Upper(platform::CurrentDirectory());
  dir = platform::names::EndingInBackslash(dir);

  if (area == 0) return false;  // there is no record before the first
  platform::DosFile file;
  if (file.Open(BoardFile(FileAreaName), platform::OpenMode::Read) != platform::DosOk) return false;
  std::array<uint8_t, FileAreaRecordSize> record{};
  uint16_t rc = file.ReadAt(static_cast<int64_t>(area - 1) * FileAreaRecordSize, record.data(), record.size());
  file.Close();
  if (rc != platform::DosOk) return false;

  for (const platform::PString<67>& path : DecodeAreaPaths(record)) {
    if (path.Empty()) continue;  // an unused slot names no directory
    // An area on a drive's root ("C:") holds the files of "C:\".
    if (path.Length() == 2 && dir.size() == 3) dir.resize(2);
    if (platform::names::AsDirectoryPrefix(platform::names::Upper(path.Text())).find(dir) != std::string::npos) return true;
  }
  return false;
}

}  // namespace wildcat

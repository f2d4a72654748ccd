// Rename, erase, copy, move and the stamp helpers of the pipeline.
#include "app/file_helpers.h"

#include <array>

#include "config/choices.h"
#include "config/config_record.h"
#include "platform/clock.h"
#include "platform/dos_fs.h"
#include "platform/dos_path_text.h"
#include "state/pipeline_state.h"

namespace app {

namespace {

constexpr size_t CopyBlockSize = 4096;

// Packs the local date and time into the DOS file stamp format.
uint32_t StampNow() {
  platform::LocalTime now = platform::Now();
  return platform::PackStamp(now.year, now.month, now.day, now.hour, now.minute, now.second);
}

}  // namespace

void RenameFile(std::string_view oldPath, std::string_view newPath) {
  (void)platform::RenameFile(oldPath, newPath);
}

void EraseFile(std::string_view path) { (void)platform::EraseFile(path); }

uint16_t CopyToDirectory(std::string_view path, std::string_view directory) {
  // The copy keeps the source's bare name, joined to the directory with a backslash.
  std::string target = platform::names::WithBackslash(directory) + platform::names::FileNamePart(path);

  platform::DosFile source;
  if (source.Open(path, platform::OpenMode::Read) != platform::DosOk) return CopySourceOpen;

  // Rewriting the source through another name of it would empty it.
  std::string sourceHost;
  // Both names are mapped to host paths and compared, so two DOS spellings of one host file are
  // caught. A name that cannot be mapped also refuses the copy.
  std::string targetHost;
  if (platform::DosToHost(path, sourceHost) != platform::DosOk ||
      platform::DosToHost(target, targetHost) != platform::DosOk || sourceHost == targetHost)
    return CopyTargetCreate;

  platform::DosFile copy;
  if (copy.Create(target) != platform::DosOk) return CopyTargetCreate;

  // Closes and removes the partial copy before returning the code, so no truncated file is left
  // behind.
  auto fail = [&](uint16_t code) {
    (void)copy.Close();
    (void)platform::EraseFile(target);
    return code;
  };

  std::array<char, CopyBlockSize> block{};
  for (;;) {
    size_t got = 0;
    // Reads until a read returns zero bytes: a 10000-byte file copies as 4096, 4096 and 1808
    // bytes.
    if (source.Read(block.data(), block.size(), got) != platform::DosOk) return fail(CopyRead);
    if (got == 0) break;
    if (copy.Write(block.data(), got) != platform::DosOk) return fail(CopyWrite);
  }

  uint32_t stamp = 0;
  if (platform::GetFileStamp(path, stamp) != platform::DosOk) return fail(CopyGetStamp);
  // The copy is closed before its stamp is set by path. On failure only the file is erased, since
  // the lambda would close it again.
  if (copy.Close() != platform::DosOk) {
    (void)platform::EraseFile(target);
    return CopyCloseTarget;
  }
  if (platform::SetFileStamp(target, stamp) != platform::DosOk) {
    (void)platform::EraseFile(target);
    return CopySetStamp;
  }
  uint8_t attr = 0;
  // Attributes are copied last, and failing to copy them does not fail the copy.
  if (platform::GetFileAttr(path, attr) == platform::DosOk) (void)platform::SetFileAttr(target, attr);
  return CopyOk;
}

uint16_t MoveToDirectory(std::string_view path, std::string_view directory) {
  uint16_t rc = CopyToDirectory(path, directory);
  // The source is erased only after a complete copy; a failed erase is not reported.
  if (rc == CopyOk) EraseFile(path);
  return rc;
}

bool GetFileStamp(std::string_view path, uint32_t& stamp, int64_t& size) {
  platform::DosFile file;
  return GetFileStamp(path, file, stamp, size);
}

bool GetFileStamp(std::string_view path, platform::DosFile& file, uint32_t& stamp, int64_t& size) {
  // Only a plain file opens: a folder is no file to process.
  if (file.Open(path, platform::OpenMode::Read) != platform::DosOk) return false;
  uint32_t fileStamp = 0;
  int64_t fileSize = 0;
  if (file.StampAndSize(fileStamp, fileSize) != platform::DosOk) {
    (void)file.Close();
    return false;
  }
  // At nesting level zero with TimeStamp::Current the stamp is the current time, otherwise the
  // file's own; the size is always the file's.
  stamp = state::NestingLevel == 0 && config::Config.TimeStampOption == config::TimeStamp::Current ? StampNow() : fileStamp;
  size = fileSize;
  return true;
}

void SetFileStamp(std::string_view path, uint32_t stamp, int64_t& size) {
  platform::DosFile file;
  // A file that does not open leaves size unchanged and gets no stamp; a failed SetStamp is
  // ignored.
  if (file.Open(path, platform::OpenMode::Read) != platform::DosOk) return;
  int64_t fileSize = 0;
  if (file.Size(fileSize) == platform::DosOk) size = fileSize;
  (void)file.SetStamp(stamp);
}

}  // namespace app

/*
 * Finds a file's record number through key 1, the packed file name, waiting out busy nodes and
 * noting any failure status.
 */
#include "wildcat/find_file.h"

#include <string>

#include "isam/btree.h"
#include "isam/isam_status.h"
#include "platform/pstring.h"
#include "wildcat/file_keys.h"
#include "wildcat/file_record.h"
#include "wildcat/isam_retry.h"

namespace wildcat {

namespace {

constexpr int FileNameKey = 1;

}  // namespace

bool FindFileByName(isam::FileBlock* fb, std::string_view name, int32_t& ref) {
  const std::string key = PackFileName(platform::Cut(name, FileNameLength));
  int32_t found = 0;
  uint16_t st = IsamRetry([&] { return isam::SearchKey(fb, FileNameKey, key, found); });
  NoteIsamStatus(st);
  // On any failure, ref is left as the caller passed it.
  if (st != isam::IsamOk) return false;
  ref = found;
  return true;
}

}  // namespace wildcat

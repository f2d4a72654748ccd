/*
 * Holds one process-wide record of an upload renamed aside for packing, so that its parked
 * original is later either erased or restored. ParkUpload starts the record and ParkedUploadResult
 * follows where the new archive lies. ParkedUploadDone, PutBackParkedUpload and ForgetParkedUpload
 * each clear `active`, and any of the last four calls returns at once while `active` is false.
 */
#include "app/parked_upload.h"

#include "app/file_helpers.h"
#include "platform/dos_fs.h"

namespace app {

namespace {

struct Parked {
  bool active = false;
  std::string original;
  std::string parked;
  std::string result;
  bool resultExistedBefore = false;  // a file of the new name that is not ours
};

Parked current;

}  // namespace

void ParkUpload(const std::string& original, const std::string& parked, const std::string& newArchive) {
  current.active = true;
  current.original = original;
  current.parked = parked;
  current.result = newArchive;
  // A new archive with the original's own name counts as ours. For example, A.ZIP repacked to
  // A.ZIP gives false.
  current.resultExistedBefore = newArchive != original && platform::FileExists(newArchive);
}

void ParkedUploadResult(const std::string& result) {
  if (!current.active) return;
  // Once the result moves to another name, it is no longer treated as someone else's file, so
  // PutBackParkedUpload may erase it.
  current.resultExistedBefore = current.resultExistedBefore && result == current.result;
  current.result = result;
}

void ParkedUploadDone() {
  if (!current.active) return;
  current.active = false;
  EraseFile(current.parked);
}

void PutBackParkedUpload() {
  if (!current.active) return;
  current.active = false;
  // Only with the original safe under its parked name is anything removed.
  if (!platform::FileExists(current.parked)) return;
  if (!current.result.empty() && current.result != current.parked && !current.resultExistedBefore &&
      platform::FileExists(current.result))
    EraseFile(current.result);
  if (platform::FileExists(current.original)) EraseFile(current.original);
  RenameFile(current.parked, current.original);
}

void ForgetParkedUpload() { current.active = false; }

}  // namespace app

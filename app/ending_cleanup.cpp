/*
 * Registers one exit routine that puts a parked upload back under its own name and then removes
 * unfinished work directories.
 */
#include "app/ending_cleanup.h"

#include "app/parked_upload.h"
#include "app/work_directory.h"
#include "platform/exit_path.h"

namespace app {

namespace {

void CleanUpEnding() {
  PutBackParkedUpload();
  RemoveUnfinishedWorkDirectories();
}

}  // namespace

void InstallEndingCleanup() { platform::AddExitRoutine(CleanUpEnding); }

}  // namespace app

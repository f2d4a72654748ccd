#pragma once
// The upload set aside under ".$$$" while its work directory is packed into
// the new archive. The original is kept until the board's record names the
// result; a run that ends before (a signal, a fatal error, a crash) puts it
// back under its own name and removes the half-made or unrecorded result,
// so that an upload is never left split between two names.
#include <string>

namespace app {

// Called before the upload is renamed to `parked`; `newArchive` is the name
// the packer writes.
void ParkUpload(const std::string& original, const std::string& parked, const std::string& newArchive);

// Where the new archive lies now (after a disposal moved or renamed it;
// empty once it was erased).
void ParkedUploadResult(const std::string& result);

// The new archive is the upload now: the parked original is erased.
void ParkedUploadDone();

// The original goes back under its own name: the new archive (and whatever
// a packer left under the original name) is removed first. Nothing when no
// upload is parked, or when the parked file is not there.
void PutBackParkedUpload();

// The upload could not be set aside: nothing is done with it at the end.
void ForgetParkedUpload();

}  // namespace app

#pragma once
// Folders a live run owns. A scratch folder is made together with a lock
// file beside it (".NAME.veltrane-lock" in the same parent) that the run
// holds locked, by an open-file-description lock, for as long as it owns the
// folder. The kernel drops the lock however the run ends, a SIGKILL
// included, so a later run can tell the folders of ended runs from those of
// live ones: a lock it can take belongs to a run that is gone. Only folders
// with such a lock file are ever taken over; nothing is put inside the
// folder itself.
#include <string>
#include <vector>

namespace platform {

// Makes the folder (a DOS path) and claims it for this process. False when
// the name is taken or the folder could not be made.
bool MakeClaimedFolder(const std::string& dosFolder);

// Gives up this process's claim on the folder. Its lock file goes when the
// folder is gone; a folder still there is left for a later run to take over.
void ReleaseFolderClaim(const std::string& dosFolder);

// Whether a host path lies inside a folder this process has claimed (its
// work folders, whose files come from uploads).
bool InsideClaimedFolder(const std::string& hostPath);

// The folders in dosParent whose claims no live process holds: each is
// claimed for this process now (so no other run removes it at the same
// time) and returned, for the caller to remove and release. Lock files
// whose folder is gone are removed.
std::vector<std::string> TakeAbandonedFolders(const std::string& dosParent);

}  // namespace platform

#pragma once
// Several changes of one fileblock made as one update: a record rewritten
// together with its keys. In save mode they share one journal and one
// commit, so that a node killed at any moment leaves, after the next open,
// either all of them or none; a failed change that had changed something
// undoes the whole update. Without save mode each change is made at once,
// as it would be outside an update.
#include <cstdint>

#include "isam/isam_status.h"

namespace isam {

struct FileBlock;

// Opens the update; on a shared fileblock the write lock must be held
// (10398). The new contents of a record rewritten inside show once the
// update has ended; one record per update.
EngineStatus BeginUpdate(FileBlock* fb);
// Commits the update, or gives the status it was undone with. Ends it
// before the write lock is given up.
EngineStatus EndUpdate(FileBlock* fb);

}  // namespace isam

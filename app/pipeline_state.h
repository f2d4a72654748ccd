#pragma once
// Values of the pipeline that live for one top-level upload and its members.
#include <cstdint>

namespace app {

// Archives are unpacked down to this many levels (the upload itself is
// level 0); an archive member below that fails the upload instead of being
// unpacked, so an archive that holds itself cannot recurse without end.
inline int MaxNestingLevel = 8;

// Set when a member of the current upload was nested too deep; the upload
// then fails whatever its later steps report.
inline bool NestingLimitHit = false;

}  // namespace app

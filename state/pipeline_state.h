#pragma once
// Values of the pipeline that live for one top-level upload and its members,
// for the status screen, the log and the steps that follow.
#include <cstdint>
#include <string>
#include <string_view>

namespace state {

// 0 for the upload itself, one more for each archive level it is inside.
extern const int& NestingLevel;
extern const std::string& TopFileName;        // whole; the screens cut what they show
extern const std::string& OriginalExtension;  // string[4]
extern const std::string& TargetExtension;    // string[4]
// Set by every schedule test of the file: an activity left to the event run.
extern const bool& DeferredToEvent;

// Archives are unpacked down to this many levels (the upload itself is
// level 0); an archive member below that fails the upload instead of being
// unpacked, so an archive that holds itself cannot recurse without end.
extern const int& MaxNestingLevel;
// Set when a member of the current upload was nested too deep; the upload
// then fails whatever its later steps report.
extern const bool& NestingLimitHit;

void SetNestingLevel(int level);
void SetTopFileName(std::string_view name);
void SetOriginalExtension(std::string_view extension);
void SetTargetExtension(std::string_view extension);
void SetDeferredToEvent(bool deferred);
void SetMaxNestingLevel(int levels);
void SetNestingLimitHit(bool hit);

}  // namespace state

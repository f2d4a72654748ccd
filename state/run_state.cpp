/*
 * Keeps the run's state in one private object and publishes each member as a const reference
 * declared in the state headers. Other code can read any value but changes it only through the
 * setters here. Setters overwrite values, set or clear bits, or start timers. ResetRunValues
 * restores every member to its default at once, and the references stay bound because the object
 * is reassigned in place.
 */
#include "state/run_state.h"

#include "state/node_state.h"
#include "state/pipeline_state.h"
#include "state/start_state.h"

namespace state {

namespace {

// The one place the run state is stored; everyone else sees it read-only.
struct Values {
  // These initialisers are what ResetRunValues brings back: interactive mode, no option or state
  // bits, and result NothingFailed.
  RunModeValue runMode = RunModeValue::Interactive;
  uint32_t runOptions = 0;
  uint32_t runState = 0;
  uint8_t runResult = NothingFailed;
  platform::EventTimer minuteTimer;
  std::string fileSpec;
  std::string fileListName;
  std::string currentFileName;
  bool fileInProgress = false;

  int nestingLevel = 0;
  std::string topFileName;
  std::string originalExtension;
  std::string targetExtension;
  bool deferredToEvent = false;
  // Archives are unpacked down to eight levels unless SetMaxNestingLevel changes it; a reset
  // restores 8.
  int maxNestingLevel = 8;
  bool nestingLimitHit = false;

  uint16_t nodeNumber = 0;
  std::string bbsName;
  uint16_t nodeOverride = 0;
  bool autoNodeTaken = false;

  platform::EventTimer runStopwatch;
  std::string startDirectory;
  // Invalid and 0 until SetWorkDriveInfo records the work drive.
  platform::DriveClass workDriveClass = platform::DriveClass::Invalid;
  int64_t workDriveFreeSpace = 0;
};

// The single instance. Its members keep their addresses for the whole run, which the references
// below rely on.
Values values;

}  // namespace

// Each reference aliases one member, so a reader sees every later change without a call.
const RunModeValue& RunMode = values.runMode;
const uint32_t& RunOptions = values.runOptions;
const uint32_t& RunState = values.runState;
const uint8_t& RunResult = values.runResult;
const platform::EventTimer& MinuteTimer = values.minuteTimer;
const std::string& FileSpec = values.fileSpec;
const std::string& FileListName = values.fileListName;
const std::string& CurrentFileName = values.currentFileName;
const bool& FileInProgress = values.fileInProgress;

const int& NestingLevel = values.nestingLevel;
const std::string& TopFileName = values.topFileName;
const std::string& OriginalExtension = values.originalExtension;
const std::string& TargetExtension = values.targetExtension;
const bool& DeferredToEvent = values.deferredToEvent;
const int& MaxNestingLevel = values.maxNestingLevel;
const bool& NestingLimitHit = values.nestingLimitHit;

const uint16_t& NodeNumber = values.nodeNumber;
const std::string& BbsName = values.bbsName;
const uint16_t& NodeOverride = values.nodeOverride;
const bool& AutoNodeTaken = values.autoNodeTaken;

const platform::EventTimer& RunStopwatch = values.runStopwatch;
const std::string& StartDirectory = values.startDirectory;
const platform::DriveClass& WorkDriveClass = values.workDriveClass;
const int64_t& WorkDriveFreeSpace = values.workDriveFreeSpace;

void SetRunMode(RunModeValue mode) { values.runMode = mode; }
// Options and state are bit sets. Setting bit 4 on 0b0001 gives 0b0101, clearing it gives 0b0001
// again, and other bits are left untouched.
void SetRunOption(uint32_t bit) { values.runOptions |= bit; }
void ClearRunOption(uint32_t bit) { values.runOptions &= ~bit; }
void SetRunState(uint32_t bit) { values.runState |= bit; }
void ClearRunState(uint32_t bit) { values.runState &= ~bit; }
void SetRunResult(uint8_t result) { values.runResult = result; }
// Each call restarts the minute timer for the given number of seconds.
void StartMinuteTimer(int32_t seconds) { values.minuteTimer.StartSeconds(seconds); }
void SetFileSpec(std::string_view spec) { values.fileSpec = std::string(spec); }
void SetFileListName(std::string_view name) { values.fileListName = std::string(name); }
void SetCurrentFileName(std::string_view name) { values.currentFileName = std::string(name); }
void SetFileInProgress(bool inProgress) { values.fileInProgress = inProgress; }

void SetNestingLevel(int level) { values.nestingLevel = level; }
void SetTopFileName(std::string_view name) { values.topFileName = std::string(name); }
void SetOriginalExtension(std::string_view extension) { values.originalExtension = std::string(extension); }
void SetTargetExtension(std::string_view extension) { values.targetExtension = std::string(extension); }
void SetDeferredToEvent(bool deferred) { values.deferredToEvent = deferred; }
void SetMaxNestingLevel(int levels) { values.maxNestingLevel = levels; }
void SetNestingLimitHit(bool hit) { values.nestingLimitHit = hit; }

void SetNodeNumber(uint16_t node) { values.nodeNumber = node; }
void SetBbsName(std::string_view name) { values.bbsName = std::string(name); }
void SetNodeOverride(uint16_t node) { values.nodeOverride = node; }
void NoteAutoNodeTaken() { values.autoNodeTaken = true; }

// Starts the stopwatch with one day's worth of ticks.
void StartRunStopwatch() { values.runStopwatch.Start(platform::TicksPerDay); }
void SetStartDirectory(std::string_view directory) { values.startDirectory = std::string(directory); }
void SetWorkDriveInfo(platform::DriveClass driveClass, int64_t freeSpace) {
  values.workDriveClass = driveClass;
  values.workDriveFreeSpace = freeSpace;
}

// Assigning a fresh object keeps its address, so every reference above stays valid. The timers,
// names and node values return to their defaults, and the nesting limit returns to 8.
void ResetRunValues() { values = Values{}; }

}  // namespace state

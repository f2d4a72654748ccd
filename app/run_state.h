#pragma once
// Process-global run state: the run mode and flags of the entry, and the
// per-file names of the pipeline that the status screen shows.
#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace app {

enum RunModeValue : uint8_t { Upload = 0, Event = 1, Interactive = 3 };

// RunOptions bits
constexpr uint32_t SubDirectories = 0x08;
constexpr uint32_t MinuteTimerOn = 0x10;
// RunState bits
constexpr uint32_t DescriptionRead = 0x02;
constexpr uint32_t WildcatConfigLoaded = 0x04;
constexpr uint32_t LogOpen = 0x10;
constexpr uint32_t CallerLinkActive = 0x20;

// RunResult values
constexpr uint8_t NothingFailed = 0;
constexpr uint8_t FileFailed = 1;
constexpr uint8_t ScannerAbnormal = 3;
constexpr uint8_t RecompressFailed = 4;

inline uint8_t RunMode = Interactive;
inline uint32_t RunOptions = 0;
inline uint32_t RunState = 0;
inline uint8_t RunResult = NothingFailed;
inline platform::EventTimer MinuteTimer;

// Names the board and the sysop match are held whole, never cut.
inline std::string FileSpec;
inline std::string FileListName;
inline std::string CurrentFileName;  // SCANFILE.BAD names it to the board
// A driver has handed a file to ProcessFile that has not come back yet: a
// run that ends meanwhile (a signal, a fatal error) did not finish it.
inline bool FileInProgress = false;

// Per-file names of the pipeline.
inline int NestingLevel = 0;
inline std::string TopFileName;        // whole; the screens cut what they show
inline std::string OriginalExtension;  // string[4]
inline std::string TargetExtension;    // string[4]
// Set by every schedule test of the file: an activity left to the event run.
inline bool DeferredToEvent = false;

inline bool HasState(uint32_t bit) { return (RunState & bit) != 0; }
inline bool HasOption(uint32_t bit) { return (RunOptions & bit) != 0; }

}  // namespace app

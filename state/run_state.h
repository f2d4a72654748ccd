#pragma once
// The run's own values: its mode and flags, the names the board handed it,
// and the outcome the board is told at the end. Everyone reads them; each
// has one named way to be set, so a search for the setter finds every
// writer.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace state {

// How the program was started. The numbers are the ActivityWhen codes of
// the configuration block (config/choices.h) that mean the same moment.
enum class RunModeValue : uint8_t { Upload = 0, Event = 1, Interactive = 3 };

// RunOptions bits
constexpr uint32_t SubDirectories = 0x08;
constexpr uint32_t MinuteTimerOn = 0x10;
// RunState bits
constexpr uint32_t DescriptionRead = 0x02;
constexpr uint32_t WildcatConfigLoaded = 0x04;
constexpr uint32_t LogOpen = 0x10;
constexpr uint32_t CallerLinkActive = 0x20;
// Every bit at once, to clear a whole set.
constexpr uint32_t AllBits = 0xFFFFFFFF;

// RunResult values
constexpr uint8_t NothingFailed = 0;
constexpr uint8_t FileFailed = 1;
constexpr uint8_t ScannerAbnormal = 3;
constexpr uint8_t RecompressFailed = 4;

extern const RunModeValue& RunMode;
extern const uint32_t& RunOptions;
extern const uint32_t& RunState;
extern const uint8_t& RunResult;
// Armed by the switch -M: the run ends once it has expired.
extern const platform::EventTimer& MinuteTimer;

// Names the board and the sysop match are held whole, never cut.
extern const std::string& FileSpec;
extern const std::string& FileListName;
extern const std::string& CurrentFileName;  // SCANFILE.BAD names it to the board
// A driver has handed a file to ProcessFile that has not come back yet: a
// run that ends meanwhile (a signal, a fatal error) did not finish it.
extern const bool& FileInProgress;

inline bool HasState(uint32_t bit) { return (RunState & bit) != 0; }
inline bool HasOption(uint32_t bit) { return (RunOptions & bit) != 0; }

void SetRunMode(RunModeValue mode);
void SetRunOption(uint32_t bit);
void ClearRunOption(uint32_t bit);
void SetRunState(uint32_t bit);
void ClearRunState(uint32_t bit);
void SetRunResult(uint8_t result);
void StartMinuteTimer(int32_t seconds);
void SetFileSpec(std::string_view spec);
void SetFileListName(std::string_view name);
void SetCurrentFileName(std::string_view name);
void SetFileInProgress(bool inProgress);

// Every value of the run state (this header, pipeline_state.h, node_state.h,
// start_state.h) back to what it is when the program starts: tests run many
// runs in one process.
void ResetRunValues();

}  // namespace state

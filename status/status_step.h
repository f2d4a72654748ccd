#pragma once
// The steps of the status window. Step k owns row k + 1 on the console and
// on the caller's screen, and shows a check mark while it is the current one.
#include <cstdint>

namespace status {

enum class Step : uint8_t {
  Message = 0,  // a plain message: no step is current
  UnCompress = 1,
  Scan = 2,
  AddDelete = 3,
  Compress = 4,
  EraseWork = 5,
  Comment = 6,
  UpdateWildcat = 7,
};

constexpr int StepCount = 7;

// The step's row index in the window (and in StepLabels).
constexpr int StepIndex(Step step) { return static_cast<int>(step); }

}  // namespace status

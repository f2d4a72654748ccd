#pragma once
// One wait for several things at once: input on descriptors, a time, and a
// termination signal (deferred, exit_path.h), which always cuts it short.
#include <vector>

namespace platform {

// Waits until one of the descriptors (those below 0 are left out) has
// input or was closed, until ms milliseconds have passed (-1: no limit), or
// until a termination signal waits. Gives the descriptors that are ready;
// `terminating` tells of the signal.
std::vector<int> WaitForInput(const std::vector<int>& fds, int ms, bool& terminating);
// The same wait without the look at termination signals: for a program
// that is already ending and waits for its children.
std::vector<int> WaitForInput(const std::vector<int>& fds, int ms);

}  // namespace platform

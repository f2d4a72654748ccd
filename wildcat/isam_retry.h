#pragma once
// Waiting out other nodes: an engine call that finds the file database busy
// (a lock held by another node, a drive not ready) is repeated after a pause
// of half a second to a second, up to 50 times in a row.
#include <cstdint>

namespace wildcat {

constexpr int MaxBusyRetries = 50;
constexpr int RetryPauseMs = 500;        // shortest pause
constexpr int RetryPauseSpreadMs = 500;  // plus 0..499 at random, so nodes drift apart

// Consecutive busy results of the engine call being retried (shared by all
// calls; back to 0 after every call that ends).
inline int BusyRetries = 0;

// How a pause is spent; the default sleeps. Tests put in their own.
using RetryPause = void (*)(int milliseconds);
void SetRetryPause(RetryPause pause);  // nullptr: sleep again

// The rule after one engine call that ended with status st: true when the
// call is to be made again (busy, and at most 50 busy results in a row; the
// pause has then been taken). Otherwise the counter starts over. Never
// again once a termination signal waits (platform/exit_path.h).
bool IsamRetryAgain(uint16_t st);

// Makes call() (an engine call returning its status) until IsamRetryAgain
// lets it go; the status of the last try.
template <class Call>
uint16_t IsamRetry(Call call) {
  uint16_t st = call();
  while (IsamRetryAgain(st)) st = call();
  return st;
}

// The last engine status other than success and "key not found" that
// NoteIsamStatus saw since ClearLastIsamError; 0 when none.
extern const uint16_t& LastIsamError;
void ClearLastIsamError();

// Keeps st in LastIsamError unless it is success or "key not found"; st.
uint16_t NoteIsamStatus(uint16_t st);

}  // namespace wildcat

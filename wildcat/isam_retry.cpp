#include "wildcat/isam_retry.h"

#include <chrono>
#include <random>
#include <thread>

#include "isam/isam_status.h"
#include "platform/exit_path.h"

namespace wildcat {

namespace {

void Sleep(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

RetryPause& Pause() {
  static RetryPause pause = Sleep;
  return pause;
}

int PauseLength() {
  static std::minstd_rand random(std::random_device{}());
  std::uniform_int_distribution<int> spread(0, RetryPauseSpreadMs - 1);
  return RetryPauseMs + spread(random);
}

}  // namespace

void SetRetryPause(RetryPause pause) { Pause() = pause != nullptr ? pause : Sleep; }

bool IsamRetryAgain(uint16_t st) {
  // The program is asked to end: the update gives up as busy, closes the
  // database cleanly, and the run ends at the next file.
  if (platform::TerminationRequested()) {
    BusyRetries = 0;
    return false;
  }
  if (st != isam::IsamOk && isam::IsamErrorClass(st) == isam::ClassBusy && ++BusyRetries <= MaxBusyRetries) {
    // The sleep runs on the monotonic clock: midnight does not stretch it.
    Pause()(PauseLength());
    return true;
  }
  BusyRetries = 0;
  return false;
}

namespace {
uint16_t lastIsamError = 0;
}  // namespace

const uint16_t& LastIsamError = lastIsamError;

void ClearLastIsamError() { lastIsamError = 0; }

uint16_t NoteIsamStatus(uint16_t st) {
  if (st != isam::IsamOk && st != isam::IsamKeyNotFound) lastIsamError = st;
  return st;
}

}  // namespace wildcat

/*
 * Asks the schedule test with the current RunMode, stores its Deferred flag in state, and returns
 * Due.
 */
#include "app/activity_due.h"

#include "state/pipeline_state.h"
#include "state/run_state.h"

namespace app {

bool ActivityDue(config::ActivityWhen setting) {
  config::ActivityDecision d = config::ActivityDue(setting, static_cast<uint8_t>(state::RunMode));
  state::SetDeferredToEvent(d.Deferred);
  return d.Due;
}

}  // namespace app

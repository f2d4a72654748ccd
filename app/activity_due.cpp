#include "app/activity_due.h"

#include "app/run_state.h"

namespace app {

bool ActivityDue(config::ActivityWhen setting) {
  config::ActivityDecision d = config::ActivityDue(setting, RunMode);
  DeferredToEvent = d.Deferred;
  return d.Due;
}

}  // namespace app

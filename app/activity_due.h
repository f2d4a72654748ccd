#pragma once
// The schedule test of a pipeline activity for this run. Every test also
// records whether the activity was left to the event run, so an upload whose
// last test said so is queued for that run.
#include "config/methods.h"

namespace app {

// Due in the current RunMode; sets DeferredToEvent from the same decision.
bool ActivityDue(config::ActivityWhen setting);

}  // namespace app

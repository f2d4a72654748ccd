/*
 * Sets the run screen's setup hook to run the setup screen, with ShowHelp as its help.
 */
#include "app/setup_hook.h"

#include "screens/help.h"
#include "screens/run_screen.h"
#include "screens/setup_screen.h"

namespace app {

void PlugSetupIntoRunScreen() {
  screens::RunHooks().setup = [] { screens::RunSetup(screens::StandardSetupCallouts(screens::ShowHelp)); };
}

}  // namespace app

#pragma once
// F2 on the run screen opens the setup screen.
namespace app {

void PlugSetupIntoRunScreen();

}  // namespace app

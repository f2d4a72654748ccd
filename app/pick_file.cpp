// F3 on the run screen: the file-open dialog.
#include "app/pick_file.h"

#include "screens/help.h"
#include "screens/run_screen.h"
#include "ui/file_dialog.h"

namespace app {

std::string PickFileForRun() {
  ui::FileDialogOptions options;
  options.help = screens::ShowHelp;
  options.longestName = RunScreenNameLength;
  return ui::OpenFileDialog(options);
}

void InstallFilePicker() { screens::RunHooks().pickFile = PickFileForRun; }

}  // namespace app

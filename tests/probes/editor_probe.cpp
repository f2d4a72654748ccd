// Runs the list-file editor or the file-open dialog on the live terminal,
// for tests that drive them in a real terminal:
//   editor_probe edit NAME    edits the DOS file NAME
//   editor_probe pick         shows the dialog, then prints the name chosen
#include <cstdio>
#include <string>

#include "platform/exit_path.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "ui/file_dialog.h"
#include "ui/text_editor.h"

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "edit" && argc > 2) {
    ui::EditFile(argv[2]);
  } else if (what == "pick") {
    const std::string chosen = ui::OpenFileDialog();
    platform::Console().GotoXY(25, 1);
    platform::Console().Present();
    std::printf("\r\nPICKED [%s]\r\n", chosen.c_str());
  } else {
    std::fputs("usage: editor_probe edit NAME | pick\n", stderr);
    return 2;
  }
  platform::RestoreKeyboard();
  return 0;
}

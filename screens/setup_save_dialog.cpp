#include "screens/setup_save_dialog.h"

#include <string>

#include "config/config_store.h"
#include "platform/dos_fs.h"
#include "platform/pstring.h"
#include "platform/screen.h"
#include "ui/entry_form.h"
#include "ui/window.h"

namespace screens {

namespace {

constexpr ui::Rect DialogInterior{8, 11, 16, 63};
constexpr int NameWidth = 50;

}  // namespace

int RunSaveDialog(const ui::HelpProc& help) {
  ui::Window window(DialogInterior, ui::FrameStyle::DoubleTop, "  Save Set-Up?  ");
  ui::EntryForm form(window);
  // The name is shown, not used: the store always writes the running file.
  std::string name = platform::Cut(platform::OwnExecutablePath(), NameWidth);
  form.AddText(3, 2, "Save File As:", ui::Attr::Prompt);
  ui::Field field;
  field.row = 5;
  field.col = 2;
  field.picture = std::string(NameWidth, 'X');
  field.help = 1;
  field.text = ui::BindText(name);
  form.Add(std::move(field));
  form.AddText(7, 9, "<ESC> Quit", ui::Attr::Prompt);
  form.AddText(7, 34, "<Ctrl-Enter> Save", ui::Attr::Prompt);
  if (help) form.OnHelp(help);
  window.Open();
  int command = ui::Command::None;
  while (command != ui::Command::Quit && command != ui::Command::Done) {
    command = form.Run();
    if (command == ui::Command::Error) command = ui::Command::Quit;
  }
  if (command == ui::Command::Done) {
    config::StoreConfig();
    // A failed store is told on standard error too, which may be the
    // terminal: the next drawing sends the whole screen again.
    platform::Console().Invalidate();
  }
  window.Close();
  return command;
}

}  // namespace screens

/*
 * Shows the run form: a file name, a path, the subdirectory and time-limit switches and a minutes
 * count, bound to the members of a copy of the caller's values. F2 and F3 call the optional setup
 * and file-pick hooks and the form runs again after each; Done turns the values into a RunRequest,
 * while Quit returns a default-built one. Rows 10 and 11 are saved before the command line is
 * drawn and restored at the end, and help is set up on entry and closed on exit.
 */
#include "screens/run_screen.h"

#include <algorithm>

#include "config/console_message.h"
#include "platform/dos_fs.h"
#include "platform/dos_path_text.h"
#include "platform/pstring.h"
#include "platform/screen.h"
#include "screens/help.h"
#include "ui/colors.h"
#include "ui/entry_form.h"
#include "ui/saved_cells.h"
#include "ui/window.h"

namespace screens {

namespace {

namespace Key = platform::Key;

constexpr int CommandRow = 10;
constexpr ui::Rect FormInterior{2, 30, 5, 79};
constexpr size_t FileNameLength = 12;
constexpr size_t FileSpecLength = 67;
// Minutes above this are cut: 9999 entered gives a limit of 1440.
constexpr int LongestTimeLimit = 1440;  // a day

constexpr int SetupCommand = ui::Command::User;
constexpr int PickCommand = ui::Command::User + 1;

ui::Field MakeField(std::string prompt, int promptRow, int promptCol, int row, int col, ui::FieldKind kind,
                    std::string picture, int help) {
  ui::Field f;
  f.prompt = std::move(prompt);
  f.promptRow = promptRow;
  f.promptCol = promptCol;
  f.row = row;
  f.col = col;
  f.kind = kind;
  f.picture = std::move(picture);
  f.help = help;
  return f;
}

}  // namespace

// The caller fills the hooks before RunScreen; an unset hook makes its key do nothing.
RunScreenHooks& RunHooks() {
  static RunScreenHooks hooks;
  return hooks;
}

// Joins path and file name and cuts the result to 67 characters.
std::string RunFileSpec(const std::string& path, const std::string& fileName) {
  return platform::Cut(platform::names::WithBackslash(path) + fileName, FileSpecLength);
}

RunRequest RunScreen(RunScreenValues v) {
  // An empty path starts out as the current directory.
  if (v.path.empty()) v.path = platform::CurrentDirectory();
  platform::Screen& screen = platform::Console();
  // Saved before the command line is written over row 10 and restored just before the return.
  const ui::SavedCells commandRows(ui::Rect{CommandRow, 1, CommandRow + 1, platform::ScreenCols});
  screen.WriteText(CommandRow, 1, RunCommandLine, ui::Attr::Alert);
  // The result is not checked: without help, ShowHelp returns and help requests show nothing.
  InitHelp();

  ui::Window window(FormInterior, ui::FrameStyle::Single);
  ui::EntryForm form(window);
  // The last argument is the help topic the field asks for, 51 to 55 across the form.
  ui::Field name = MakeField("File Name: ", 1, 1, 1, 12, ui::FieldKind::String, std::string(12, '!'), 51);
  name.brackets = true;
  // The fields edit v's members in place, so a file picked with F3 shows on the next pass of
  // form.Run.
  name.text = ui::BindText(v.fileName);
  form.Add(name);
  ui::Field path = MakeField("Path:      ", 2, 1, 2, 12, ui::FieldKind::String, std::string(36, '!'), 52);
  path.width = 36;
  path.brackets = true;
  path.text = ui::BindText(v.path);
  form.Add(path);
  ui::Field sub = MakeField("Sub Dir:   ", 3, 1, 3, 12, ui::FieldKind::YesNo, "Y", 53);
  sub.number = ui::BindNumber(v.subDirectories);
  form.Add(sub);
  ui::Field limit = MakeField("Time Limit:", 4, 1, 4, 13, ui::FieldKind::YesNo, "Y", 54);
  limit.number = ui::BindNumber(v.timeLimit);
  form.Add(limit);
  ui::Field minutes = MakeField("Minutes: ", 4, 15, 4, 24, ui::FieldKind::Number, "9999", 55);
  minutes.ranged = true;
  minutes.min = 0;
  minutes.max = 9999;
  minutes.number = ui::BindNumber(v.minutes);
  form.Add(minutes);
  // A failed binding is only reported; the form still runs without that key.
  if (!form.BindKey(Key::F(2), SetupCommand) || !form.BindKey(Key::F(3), PickCommand))
    config::ConsoleMessage("Failed to add command");
  form.OnHelp(ShowHelp);

  RunRequest request;
  window.Open();
  for (bool running = true; running;) {
    const int command = form.Run();
    switch (command) {
      case ui::Command::Quit: running = false; break;
      case ui::Command::Done:
        request.fileSpec = RunFileSpec(v.path, v.fileName);
        request.subDirectories = v.subDirectories;
        // A limit is set only when switched on with nonzero minutes; otherwise the request keeps
        // its default.
        if (v.timeLimit && v.minutes != 0) request.timeLimitMinutes = std::min(v.minutes, LongestTimeLimit);
        running = false;
        break;
      case SetupCommand:
        if (RunHooks().setup) RunHooks().setup();
        break;
      case PickCommand:
        if (RunHooks().pickFile) {
          // The pick is upper-cased and split into folder and name, the name cut to 12 characters
          // (an 8.3 name); an empty pick keeps the old values.
          const std::string picked = platform::names::Upper(RunHooks().pickFile());
          if (!picked.empty()) {
            v.path = platform::names::DirectoryPart(picked);
            v.fileName = platform::Cut(platform::names::FileNamePart(picked), FileNameLength);
          }
        }
        break;
      // Any other command ends the screen with a message naming its number.
      default:
        config::ConsoleMessage("Fatal Error " + std::to_string(command));
        running = false;
        break;
    }
  }
  // Help, the form's window and the saved rows are closed in that order, so the restored command
  // rows are the last drawn before Present.
  CloseHelp();
  window.Close();
  commandRows.Restore();
  screen.Present();
  return request;
}

}  // namespace screens

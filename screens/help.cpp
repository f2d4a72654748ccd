/*
 * Holds one process-wide help state: the path found, the loaded help file and the paged window
 * built over it. InitHelp first closes any earlier state, then searches the folders, loads the
 * file and makes the window; HelpAvailable and ShowHelp test only the window, so a failed load
 * leaves help off. CloseHelp drops the window before the file it was built from.
 */
#include "screens/help.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/console_message.h"
#include "platform/child_process.h"
#include "platform/find_file.h"
#include "platform/host_path.h"
#include "ui/help_file.h"
#include "ui/paged_help_window.h"

namespace screens {

namespace {

// The help window's interior, and the texts of its frame.
constexpr ui::Rect HelpInterior{8, 9, 18, 72};

struct Help {
  std::string path;
  std::optional<ui::HelpFile> file;
  std::unique_ptr<ui::PagedHelpWindow> window;
};

Help& State() {
  static Help help;
  return help;
}

std::string LocateHelpFile() {
  std::vector<std::string> folders{platform::host::CurrentDirectory()};
  // An empty result is skipped rather than searched.
  if (std::string own = platform::OwnExecutableFolder(); !own.empty()) folders.push_back(own);
  // An empty PATH entry stands for the current directory, as a shell treats it.
  for (std::string& folder : platform::PathFolders())
    folders.push_back(folder.empty() ? platform::host::CurrentDirectory() : folder);
  std::string found;
  // The first folder with a match wins, so a help file in the current directory shadows one on the
  // PATH.
  for (const std::string& folder : folders)
    if (platform::FindFileIn(folder, HelpFileName, found)) return found;
  return {};
}

}  // namespace

bool InitHelp() {
  Help& help = State();
  // Closing first means a failed search leaves help unavailable instead of keeping an earlier
  // window.
  CloseHelp();
  const std::string path = LocateHelpFile();
  if (path.empty()) return false;
  std::string error;
  help.file = ui::HelpFile::Load(path, error);
  if (!help.file) {
    // Found but unreadable (5, access denied) or without a topic (13,
    // invalid data): the window has nothing to show.
    const bool opened = error.find("no topic") != std::string::npos;
    config::ConsoleMessage(std::string("Failed to Init PagedHelpWindow, Status =") + (opened ? "13" : "5"));
    return false;
  }
  help.path = path;
  ui::HelpWindowTexts texts;
  texts.indexTitle = " Topic Indix ";
  texts.moreMark = " pgUp/PgDn for more ";
  texts.indexMoreMark = " || for more ";
  help.window = std::make_unique<ui::PagedHelpWindow>(HelpInterior, *help.file, texts);
  return true;
}

bool HelpAvailable() { return State().window != nullptr; }

std::string HelpFilePath() { return State().path; }

int HelpTopicFor(ui::HelpAsker asker, int number) {
  switch (asker) {
    // Editor and file dialog requests ignore number and get their fixed topic; only a Field
    // request uses its own number.
    case ui::HelpAsker::Editor: return EditorHelpTopic;
    case ui::HelpAsker::FileDialog: return FileDialogHelpTopic;
    case ui::HelpAsker::Field: break;
  }
  return number;
}

void ShowHelp(ui::HelpAsker asker, int number) {
  Help& help = State();
  const int topic = HelpTopicFor(asker, number);
  // A Field request with number 0 or less shows nothing.
  if (!help.window || topic <= 0) return;
  help.window->Show(topic);
}

void CloseHelp() {
  Help& help = State();
  help.window.reset();
  help.file.reset();
  help.path.clear();
}

}  // namespace screens

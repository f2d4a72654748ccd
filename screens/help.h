#pragma once
// Context help for every console screen, from the help file VELTRANE.HLP
// (ui/help_file.h gives its format): InitHelp finds the file, ShowHelp is
// the help procedure handed to every form, dialog and the editor.
#include <string>

#include "ui/help_request.h"

namespace screens {

constexpr const char* HelpFileName = "Veltrane.Hlp";  // matched ignoring case

// The topics the editor and the file dialog ask for, whatever their number.
constexpr int EditorHelpTopic = 57;
constexpr int FileDialogHelpTopic = 60;

// Looks for the help file in the current directory, then in the folder of
// the running executable, then in each folder of the PATH, and prepares the
// help window. True when help is available.
bool InitHelp();
bool HelpAvailable();
// The host path of the help file InitHelp found (empty without one).
std::string HelpFilePath();

// The topic a request shows (0: none).
int HelpTopicFor(ui::HelpAsker asker, int number);

// Shows the topic of a request in the help window until the operator
// closes it. Nothing happens without help or for topic 0.
void ShowHelp(ui::HelpAsker asker, int number);

// Closes the help window: help is unavailable until the next InitHelp.
void CloseHelp();

}  // namespace screens

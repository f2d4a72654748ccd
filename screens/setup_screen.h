#pragma once
// The setup screen: the operator's editor for the configuration record in
// memory, eleven pages in one scrolling window, left through the save
// dialog, which can store the record in the executable.
#include <functional>
#include <optional>
#include <string>

#include "ui/help_request.h"

namespace screens {

// What the setup calls out to. An empty callout does nothing.
struct SetupCallouts {
  // The file-open dialog, given the field's name: the full DOS name chosen,
  // nothing when none was.
  std::function<std::optional<std::string>(const std::string& current)> PickFile;
  // The file editor on a DOS file name.
  std::function<void(const std::string& dosName)> EditFile;
  // Help for a field's help number.
  ui::HelpProc Help;
};

// The file-open dialog and the file editor of the console, with the help.
SetupCallouts StandardSetupCallouts(const ui::HelpProc& help);

// Opens the setup on config::Config, runs it until the operator leaves,
// offers to store the record and closes it, restoring the screen beneath.
void RunSetup(const SetupCallouts& callouts);

}  // namespace screens

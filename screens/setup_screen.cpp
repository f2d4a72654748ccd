/*
 * Runs the setup as one scrolling entry form over config::Config, reacting to the form's enter,
 * leave, error and draw events and to F2, F3 and F4. Entering a field sets the file marker and the
 * hint. Leaving it may refresh the drive display, check a program on the PATH or re-hide dependent
 * fields. F3 and F4 call out to the file dialog and the editor. Quit, Done and F2 end the run
 * through the save dialog; any other command closes the window with an error line.
 */
#include "screens/setup_screen.h"

#include <string>

#include "config/config_record.h"
#include "platform/dos_fs.h"
#include "platform/dos_path_text.h"
#include "screens/setup_checks.h"
#include "screens/setup_fields.h"
#include "screens/setup_form.h"
#include "screens/setup_messages.h"
#include "screens/setup_save_dialog.h"
#include "ui/colors.h"
#include "ui/entry_form.h"
#include "ui/file_dialog.h"
#include "ui/text_editor.h"
#include "ui/window.h"

namespace screens {

namespace {

namespace Key = platform::Key;

constexpr ui::Rect SetupInterior{3, 2, 20, 79};
// Commands that form_.Run() returns for F2, F3 and F4, numbered upward from ui::Command::User.
constexpr int CommandLeave = ui::Command::User;
constexpr int CommandPick = ui::Command::User + 1;
constexpr int CommandEdit = ui::Command::User + 2;
constexpr size_t PickLength = 40;  // what a companion-file field holds
// Marker of the MakeWild.Dat field, which takes F3 but not F4.
constexpr int MakeWildMarker = 8;

constexpr std::string_view ChoiceHint = "Use space bar to select!";
constexpr std::string_view FileHint = "Press <F3> to select <F4> to edit!";
constexpr std::string_view MakeWildHint = "Press <F3> to select!";
constexpr std::string_view NotOnPath = "File Not Found In Path! ... Press Any Key!";

class SetupScreen {
 public:
  explicit SetupScreen(const SetupCallouts& callouts)
      : callouts_(callouts),
        window_(SetupInterior, ui::FrameStyle::DoubleTop, "Veltrane Set-Up"),
        form_(window_, SetupFormRows) {}

  void Run();

 private:
  // Finds the table row through the field's tag, not its index.
  const SetupField& RowOf(int formField) const { return SetupFieldNumber(form_.FieldAt(formField).tag); }
  void Open();
  void Entered(int formField);
  void Left(int formField);
  bool LookUpProgram(int formField);
  void PutPick(int marker, const std::string& name);
  void Pick();
  void Edit();
  platform::PString<40>* CompanionField(int marker);
  std::string MarkedName(int marker);

  const SetupCallouts& callouts_;
  ui::Window window_;
  ui::EntryForm form_;
  DriveDisplay drive_;
  // Set on each field entry: 1..7 for a companion field, 8 for MakeWild, 0 otherwise. Pick and
  // Edit act on it.
  int marker_ = 0;            // current-file-field marker
  std::string pendingPick_;   // a chosen name not yet in its field
  std::string_view hint_;
};

// The drive display is read before the form is built, because the display fields capture drive_ by
// reference. Handlers are installed before the first draw, and keys are bound after it.
void SetupScreen::Open() {
  // Read now rather than taken from start-up: a switch may have changed the
  // work drive since.
  ReadDriveDisplay(config::Config.WorkDrive, drive_);
  window_.EnableScrollBar(true);
  BuildSetupForm(form_, config::Config, drive_);
  form_.OnEnter([this](ui::EntryForm&, int f) { Entered(f); });
  form_.OnLeave([this](ui::EntryForm&, int f) { Left(f); });
  form_.OnError([this](ui::EntryForm& form, const std::string& message) {
    ShowAlert(window_, message + " .. Press Any Key!");
    form.Draw();
  });
  form_.OnDraw([this](ui::EntryForm&) { ShowHint(window_, hint_); });
  if (callouts_.Help) form_.OnHelp(callouts_.Help);
  // Table field 99 is read-only whenever MakeWildPath is not empty. This is checked only when the
  // screen opens.
  form_.SetReadOnly(FormIndex(99), !config::Config.MakeWildPath.Empty());
  // Each program field not found on the PATH is coloured as an error at once, before the operator
  // visits it.
  for (int f = 0; f < form_.FieldCount(); ++f)
    if (RowOf(f).Role == SetupRole::Program)
      form_.SetFieldAttr(f, ProgramOnPath(form_.FieldAt(f).text.get()) ? std::nullopt
                                                                        : std::optional<uint8_t>(ui::Attr::ErrorField));
  window_.Open();
  form_.Draw();
  // The && stops at the first binding that fails, so later keys stay unbound. The failure is only
  // reported on a screen line, and the setup still runs.
  const bool bound = form_.BindKey(Key::F(2), CommandLeave) && form_.BindKey(Key::F(3), CommandPick) &&
                     form_.BindKey(Key::F(4), CommandEdit);
  if (!bound) ScreenLine("Failed to add command");
}

void SetupScreen::Entered(int formField) {
  const SetupField& row = RowOf(formField);
  marker_ = FileFieldMarker(row);
  // The choice hint takes precedence over the file hints. Any other field gets an empty hint,
  // which makes ShowHint blank the line.
  if (row.Kind == SetupKind::Choice)
    hint_ = ChoiceHint;
  else if (marker_ == MakeWildMarker)
    hint_ = MakeWildHint;
  else if (marker_ != 0)
    hint_ = FileHint;
  else
    hint_ = {};
}

// After the role's work, hidden fields are recomputed when a reject-basis or disposition choice is
// left. The form is always redrawn, so new drive values, colours and hidden rows appear.
void SetupScreen::Left(int formField) {
  const SetupField& row = RowOf(formField);
  switch (row.Role) {
    case SetupRole::WorkDrive: ReadDriveDisplay(config::Config.WorkDrive, drive_); break;
    case SetupRole::CompanionFile:
    case SetupRole::MakeWildFile:
      if (!pendingPick_.empty()) {
        PutPick(FileFieldMarker(row), pendingPick_);
        pendingPick_.clear();
      }
      break;
    case SetupRole::Program:
      // Draws first so the alert appears over the updated form. The field keeps its text and is
      // only marked.
      if (!LookUpProgram(formField)) {
        form_.Draw();
        ShowAlert(window_, NotOnPath);
      }
      break;
    default: break;
  }
  if (row.Choices == ChoiceSet::RejectBasis || row.Choices == ChoiceSet::FailedDisposition)
    ApplyHiddenFields(form_, config::Config);
  form_.Draw();
}

bool SetupScreen::LookUpProgram(int formField) {
  const bool found = ProgramOnPath(form_.FieldAt(formField).text.get());
  form_.SetFieldAttr(formField, found ? std::nullopt : std::optional<uint8_t>(ui::Attr::ErrorField));
  return found;
}

// Companion markers map to table fields 14..20; marker 1 gives 13 + 1 = 14. A binder that yields
// anything other than a 40-character string gives nullptr.
platform::PString<40>* SetupScreen::CompanionField(int marker) {
  if (marker < 1 || marker > 7) return nullptr;
  auto target = SetupFieldNumber(13 + marker).Bind(config::Config);
  auto** field = std::get_if<platform::PString<40>*>(&target);
  return field != nullptr ? *field : nullptr;
}

void SetupScreen::PutPick(int marker, const std::string& name) {
  if (marker == MakeWildMarker)
    config::Config.MakeWildPath = name;
  else if (auto* field = CompanionField(marker))
    *field = name;
}

// Companion names over 40 characters are refused, while the MakeWild path takes a name whole. An
// accepted name is written straight into the record, and Reload makes the form show it.
void SetupScreen::Pick() {
  if (marker_ == 0 || !callouts_.PickFile) return;
  const int marker = marker_;
  const std::optional<std::string> chosen = callouts_.PickFile(MarkedName(marker));
  form_.Draw();
  if (!chosen) return;
  // A companion name cut to its field would name another file.
  if (marker != MakeWildMarker && chosen->size() > PickLength) {
    form_.ShowError("Name longer than 40 characters!");
    return;
  }
  pendingPick_ = *chosen;
  PutPick(marker, pendingPick_);
  pendingPick_.clear();
  form_.Reload();
}

// Marker 8 reads MakeWildPath and 1..7 read their companion field. Any other marker, or an
// unusable field, gives an empty name.
std::string SetupScreen::MarkedName(int marker) {
  if (marker == MakeWildMarker) return config::Config.MakeWildPath.Text();
  const platform::PString<40>* field = CompanionField(marker);
  return field != nullptr ? field->Text() : std::string();
}

// Only companion markers 1..7 can be edited. An empty or all-space name gets a form error before
// the editor is called.
void SetupScreen::Edit() {
  if (marker_ < 1 || marker_ > 7 || !callouts_.EditFile) return;
  const std::string name = MarkedName(marker_);
  if (name.find_first_not_of(' ') == std::string::npos) {
    form_.ShowError("No File Name To Edit!");
    return;
  }
  callouts_.EditFile(name);
  form_.Draw();
}

// Pick and Edit return to the same form loop. Quit, Done and F2 all go through the save dialog,
// and its closing command is printed after the window closes.
void SetupScreen::Run() {
  Open();
  for (;;) {
    const int command = form_.Run();
    switch (command) {
      case CommandPick: Pick(); continue;
      case CommandEdit: Edit(); continue;
      case ui::Command::Quit:
      case ui::Command::Done:
      case CommandLeave: {
        const int closing = RunSaveDialog(callouts_.Help);
        // Closed only after the dialog returns, so the setup stays visible beneath the dialog.
        window_.Close();
        ScreenLine("Exit command = " + std::to_string(closing));
        return;
      }
      default:
        window_.Close();
        ScreenLine("Fatal Error [ES]: " + std::to_string(command));
        return;
    }
  }
}

}  // namespace

// PickFile starts the dialog in the current name's folder only when that folder exists; otherwise
// it passes an empty start. An empty choice becomes nullopt, so nothing is written.
SetupCallouts StandardSetupCallouts(const ui::HelpProc& help) {
  SetupCallouts c;
  c.PickFile = [help](const std::string& current) -> std::optional<std::string> {
    // In the folder of the name the field holds, when there is one.
    std::string start = platform::names::DirectoryPart(current);
    if (!start.empty() && !platform::DirectoryExists(start)) start.clear();
    std::string chosen = ui::OpenFileDialog(help, start);
    if (chosen.empty()) return std::nullopt;
    return chosen;
  };
  c.EditFile = [help](const std::string& name) { ui::EditFile(name, help); };
  c.Help = help;
  return c;
}

// SetupScreen keeps the callouts by reference, which holds here because the screen lives only
// within this call.
void RunSetup(const SetupCallouts& callouts) {
  SetupScreen screen(callouts);
  screen.Run();
}

}  // namespace screens

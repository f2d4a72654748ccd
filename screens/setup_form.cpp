/*
 * Builds the setup entry form from two tables. The static texts become boxes, lines and text, and
 * each field-table row becomes one ui::Field whose accessors reach the configuration record
 * through the row's binder. Display rows read the DriveDisplay through a captured reference
 * instead, so that object must live as long as the form and be refreshed to change what is shown.
 * Choice, date and path rows get extra step, set or validate hooks. Once every field is added,
 * ApplyHiddenFields hides the rows the record's choices make pointless; setup_screen calls it
 * again when a reject-basis or failed-disposition field is left.
 */
#include "screens/setup_form.h"

#include <variant>

#include "config/choices.h"
#include "screens/setup_choices.h"
#include "screens/setup_date.h"
#include "screens/setup_fields.h"
#include "screens/setup_static_texts.h"
#include "ui/colors.h"

namespace screens {

namespace {

// The single character that VerticalLine texts are drawn with, one per row.
constexpr char VerticalBar = '\xB3';

// Maps each table kind to the form kind of the same name. The return after the switch only answers
// a value outside the enumeration.
ui::FieldKind KindOf(SetupKind k) {
  switch (k) {
    case SetupKind::Choice: return ui::FieldKind::Choice;
    case SetupKind::YesNo: return ui::FieldKind::YesNo;
    case SetupKind::String: return ui::FieldKind::String;
    case SetupKind::Number: return ui::FieldKind::Number;
    case SetupKind::Date: return ui::FieldKind::Date;
    case SetupKind::Char: return ui::FieldKind::Char;
    case SetupKind::Display: return ui::FieldKind::Display;
  }
  return ui::FieldKind::String;
}

// Text and number accessors for whatever the row is bound to.
void BindValue(ui::Field& field, const SetupField& row, config::ConfigRecord& record) {
  // Chooses by the pointer type the row's binder returns for this record. The three string widths
  // get a text accessor, and every other pointer (bool, byte, integers, char) gets a numeric one.
  // An unbound row (monostate) gets neither, so its accessors stay empty.
  std::visit(
      [&](auto target) {
        using P = decltype(target);
        if constexpr (std::is_same_v<P, std::monostate>) {
          return;
        } else {
          using T = std::remove_pointer_t<P>;
          if constexpr (std::is_same_v<T, platform::PString<12>> || std::is_same_v<T, platform::PString<40>> ||
                        std::is_same_v<T, platform::PString<255>>)
            field.text = ui::BindText(*target);
          else
            field.number = ui::BindNumber(*target);
        }
      },
      row.Bind(record));
}

// Titles take the heading attribute and everything else the text attribute. A vertical line
// becomes one one-character text per row; the line at column 38 from row 6 to 8 becomes three
// texts.
void AddStaticTexts(ui::EntryForm& form) {
  for (const StaticText& t : SetupStaticTexts()) {
    const uint8_t attr = t.Colour == StaticColour::Title ? ui::Attr::Heading : ui::Attr::Text;
    switch (t.Kind) {
      case StaticKind::Box: form.AddBox({t.Row, t.Col, t.LastRow, t.LastCol}, attr); break;
      case StaticKind::VerticalLine:
        for (int row = t.Row; row <= t.LastRow; ++row) form.AddText(row, t.Col, std::string(1, VerticalBar), attr);
        break;
      case StaticKind::Text: form.AddText(t.Row, t.Col, t.Text, attr); break;
    }
  }
}

}  // namespace

void BuildSetupForm(ui::EntryForm& form, config::ConfigRecord& record, const DriveDisplay& drive) {
  form.SetPageRows(SetupPageRows);
  AddStaticTexts(form);
  for (const SetupField& row : SetupFields()) {
    ui::Field f;
    f.prompt = std::string(row.Prompt);
    f.promptRow = row.PromptRow;
    f.promptCol = row.PromptCol;
    f.row = row.FieldRow;
    f.col = row.FieldCol;
    f.kind = KindOf(row.Kind);
    f.picture = std::string(row.Picture);
    f.width = row.Width;
    // Choice rows are never range-checked by the form, even when Min <= Max. Other rows are ranged
    // only when Min <= Max, so the defaults 0 and -1 leave them unranged.
    f.ranged = row.HasRange() && row.Kind != SetupKind::Choice;
    f.min = row.Min;
    f.max = row.Max;
    f.help = row.Help;
    // The tag carries the table number, so handlers can get from a form field back to its row
    // through SetupFieldNumber(tag).
    f.tag = row.Number;
    // The drive-type row shows drive.TypeText. Every other display row shows the free space
    // formatted to its area width. Both are read at each draw.
    if (row.Kind == SetupKind::Display) {
      const int width = row.AreaWidth();
      if (row.Role == SetupRole::DriveType)
        f.text.get = [&drive] { return drive.TypeText; };
      else
        f.text.get = [&drive, width] { return FreeKText(drive.FreeBytes, width); };
    } else {
      BindValue(f, row, record);
    }
    // The step hook works on a byte. The 64-bit code is cut to uint8_t, StepChoice moves it in the
    // given direction within the row's set and returns the text to show, and the new code is
    // written back.
    if (row.Kind == SetupKind::Choice) {
      const ChoiceSet set = row.Choices;
      f.step = [set](int64_t& code, int direction) {
        uint8_t c = static_cast<uint8_t>(code);
        std::string text = StepChoice(c, set, direction);
        code = c;
        return text;
      };
    }
    // Copies the bound setter first, because it is being replaced. The new setter passes each day
    // entered through InSetupCentury before it reaches the record.
    if (row.Kind == SetupKind::Date) {
      auto set = f.number.set;
      f.number.set = [set](int64_t day) { set(InSetupCentury(day)); };
    }
    if (row.Role == SetupRole::CompanionFile || row.Role == SetupRole::MakeWildFile)
      f.validate = [](const std::string& text) { return std::string(CheckPath(text)); };
    if (row.Role == SetupRole::RelocateFolder)
      f.validate = [](const std::string& text) { return std::string(CheckFolderPath(text)); };
    // An empty work-drive entry is passed to CheckDrive as a space instead of being indexed.
    if (row.Role == SetupRole::WorkDrive)
      f.validate = [](const std::string& text) { return std::string(CheckDrive(text.empty() ? ' ' : text[0])); };
    form.Add(std::move(f));
  }
  // Runs last, because it works on form indices that exist only once every field has been added.
  ApplyHiddenFields(form, record);
}

// Form index n - 1 is table field n. Fields 4, 5 and 7 are hidden unless the basis is by age, by
// date, or failed files are moved. Each call sets all three, so it can be repeated after any
// change.
void ApplyHiddenFields(ui::EntryForm& form, const config::ConfigRecord& record) {
  form.SetHidden(FormIndex(4), record.RejectBasis != config::Reject::ByAge);
  form.SetHidden(FormIndex(5), record.RejectBasis != config::Reject::ByDate);
  form.SetHidden(FormIndex(7), record.FailedDisposition != config::Disposition::Move);
}

}  // namespace screens

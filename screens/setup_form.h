#pragma once
// The setup form built on an entry form: the static texts of the eleven
// pages and one form field for each row of the field table, bound to a
// configuration record. Form field i is table field i + 1.
#include <string>

#include "config/config_record.h"
#include "screens/setup_checks.h"
#include "ui/entry_form.h"

namespace screens {

constexpr int SetupFormRows = 198;
constexpr int SetupPageRows = 18;

// The form field index of table field number n.
constexpr int FormIndex(int number) { return number - 1; }

// Adds every static text and field to the form. The drive display is read
// by the two display fields whenever they are drawn.
void BuildSetupForm(ui::EntryForm& form, config::ConfigRecord& record, const DriveDisplay& drive);

// Hides the fields that the record's choices make pointless: "Max Age in
// Days " unless files are rejected by age, "Oldest Date " unless by date,
// "Relocate Path" unless failed files are moved.
void ApplyHiddenFields(ui::EntryForm& form, const config::ConfigRecord& record);

}  // namespace screens

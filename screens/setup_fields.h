#pragma once
// The fields of the setup form, one row each in the order the cursor visits
// them: prompt and field positions (form rows 1..198, columns 1..78), kind,
// picture, width, range, help number and the record field edited.
#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

#include "config/config_record.h"
#include "platform/pstring.h"

namespace screens {

enum class SetupKind {
  Choice,   // steps through coded values, no typing
  YesNo,    // boolean shown as Y or N
  String,   // text cut to the picture's length
  Number,   // digits, optional range
  Date,     // mm/dd/yy over a day number
  Char,     // one character with a range
  Display,  // computed by the screen, never entered
};

// The code sets a choice field steps through.
enum class ChoiceSet { None, DefaultMethod, TimeStamp, RejectBasis, FailedDisposition, FlowControl, ActivityWhen };

// What is checked when the cursor leaves a field, and what else the field
// takes part in.
enum class SetupRole {
  Plain,
  CompanionFile,  // path check; F3 picks, F4 edits
  MakeWildFile,   // path check; F3 picks
  RelocateFolder, // checked as a folder: failed files are moved into it
  WorkDrive,      // drive check; updates the drive display
  Program,        // looked up along the PATH
  DriveType,      // display: the work drive's class
  FreeSpace,      // display: the work drive's free space in K
};

// The record field a row edits.
using FieldTarget = std::variant<std::monostate, platform::PString<12>*, platform::PString<40>*,
                                 platform::PString<255>*, bool*, uint8_t*, int32_t*, uint16_t*, char*>;
using FieldBinder = FieldTarget (*)(config::ConfigRecord&);

struct SetupField {
  int Number = 0;  // 1..114
  std::string_view Prompt;
  int PromptRow = 0, PromptCol = 0;
  int FieldRow = 0, FieldCol = 0;
  SetupKind Kind = SetupKind::String;
  std::string_view Picture;
  int Width = 0;  // input area; 0 = as wide as the picture
  int32_t Min = 0, Max = -1;  // Min > Max: no range
  ChoiceSet Choices = ChoiceSet::None;
  int Help = 0;
  SetupRole Role = SetupRole::Plain;
  std::string_view Edits;  // the record field's name
  FieldBinder Bind = nullptr;

  int AreaWidth() const { return Width > 0 ? Width : static_cast<int>(Picture.size()); }
  bool HasRange() const { return Min <= Max; }
};

// All 114 fields in visiting order.
std::span<const SetupField> SetupFields();

// The row of field number n (1..114).
const SetupField& SetupFieldNumber(int n);

// The current-file-field marker for a field: 1..7 for the seven companion
// files (log, add, del, not, bad, cmt, did), 8 for MakeWild.Dat, else 0.
int FileFieldMarker(const SetupField& f);

}  // namespace screens

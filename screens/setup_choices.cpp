/*
 * Maps each choice set to the first and last code of its range, turns a code into the text the
 * form shows, and steps a code with wraparound. StepChoice takes its bounds from RangeOf and its
 * text from ChoiceDisplayText, so the three form one path from a key press to the shown text.
 */
#include "screens/setup_choices.h"

#include "config/choices.h"
#include "config/methods.h"

namespace screens {

namespace {
// Gives an enumerator's byte code, so the ranges below can name their ends by enumerator.
template <class Choice>
constexpr uint8_t U(Choice c) {
  return static_cast<uint8_t>(c);
}
}  // namespace

ChoiceRange RangeOf(ChoiceSet set) {
  switch (set) {
    case ChoiceSet::DefaultMethod: return {config::FirstDefaultMethod, config::LastDefaultMethod};
    case ChoiceSet::TimeStamp: return {U(config::TimeStamp::Keep), U(config::TimeStamp::Current)};
    case ChoiceSet::RejectBasis: return {U(config::Reject::ByDate), U(config::Reject::None)};
    case ChoiceSet::FailedDisposition: return {U(config::Disposition::Move), U(config::Disposition::None)};
    case ChoiceSet::FlowControl: return {U(config::Flow::None), U(config::Flow::Software)};
    case ChoiceSet::ActivityWhen: return {U(config::ActivityWhen::UploadBatch), U(config::ActivityWhen::Never)};
    case ChoiceSet::None: break;
  }
  // ChoiceSet::None gets {0, 0}, so stepping it either way sets the code to 0.
  return {0, 0};
}

std::string ChoiceDisplayText(ChoiceSet set, uint8_t code) {
  std::string_view text;
  switch (set) {
    case ChoiceSet::DefaultMethod:
      // Any code from 1 to MethodCount is looked up in the table, even one outside the default
      // range; 0 and codes above MethodCount fall through to the number.
      if (code >= 1 && code <= config::MethodCount) text = config::MethodTable[code];
      break;
    case ChoiceSet::TimeStamp: text = config::ChoiceText(config::TimeStampOptionTexts, code); break;
    case ChoiceSet::RejectBasis: text = config::ChoiceText(config::RejectBasisTexts, code); break;
    case ChoiceSet::FailedDisposition: text = config::ChoiceText(config::FailedDispositionTexts, code); break;
    case ChoiceSet::FlowControl: text = config::ChoiceText(config::FlowControlTexts, code); break;
    case ChoiceSet::ActivityWhen: text = config::ChoiceText(config::ActivityWhenTexts, code); break;
    case ChoiceSet::None: break;
  }
  return text.empty() ? std::to_string(code) : std::string(text);
}

std::string StepChoice(uint8_t& code, ChoiceSet set, int direction) {
  const ChoiceRange r = RangeOf(set);
  // With range 1..3: code 3 forward gives 1, code 1 backward gives 3, code 9 forward gives 1 and
  // backward 3; direction 0 keeps the code and only returns its text.
  const bool inRange = code >= r.First && code <= r.Last;
  if (direction > 0)
    code = !inRange || code == r.Last ? r.First : static_cast<uint8_t>(code + 1);
  else if (direction < 0)
    code = !inRange || code == r.First ? r.Last : static_cast<uint8_t>(code - 1);
  return ChoiceDisplayText(set, code);
}

}  // namespace screens

#include "screens/setup_choices.h"

#include "config/choices.h"
#include "config/methods.h"

namespace screens {

ChoiceRange RangeOf(ChoiceSet set) {
  switch (set) {
    case ChoiceSet::DefaultMethod: return {config::FirstDefaultMethod, config::LastDefaultMethod};
    case ChoiceSet::TimeStamp: return {config::StampKeep, config::StampCurrent};
    case ChoiceSet::RejectBasis: return {config::RejectByDate, config::RejectNone};
    case ChoiceSet::FailedDisposition: return {config::DispositionMove, config::DispositionNone};
    case ChoiceSet::FlowControl: return {config::FlowNone, config::FlowSoftware};
    case ChoiceSet::ActivityWhen: return {config::WhenUploadBatch, config::WhenNever};
    case ChoiceSet::None: break;
  }
  return {0, 0};
}

std::string ChoiceDisplayText(ChoiceSet set, uint8_t code) {
  std::string_view text;
  switch (set) {
    case ChoiceSet::DefaultMethod:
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
  const bool inRange = code >= r.First && code <= r.Last;
  if (direction > 0)
    code = !inRange || code == r.Last ? r.First : static_cast<uint8_t>(code + 1);
  else if (direction < 0)
    code = !inRange || code == r.First ? r.Last : static_cast<uint8_t>(code - 1);
  return ChoiceDisplayText(set, code);
}

}  // namespace screens

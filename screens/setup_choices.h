#pragma once
// Stepping a choice field through its codes, and the text shown for a code.
#include <cstdint>
#include <string>

#include "screens/setup_fields.h"

namespace screens {

struct ChoiceRange {
  uint8_t First = 0, Last = 0;
};
ChoiceRange RangeOf(ChoiceSet set);

// The text shown for a code: the record's display text. A code outside the
// field's range (a command-line switch can leave one) shows the table's text
// for it where there is one (".EXE" for method 3), else its number.
std::string ChoiceDisplayText(ChoiceSet set, uint8_t code);

// Moves code one step in direction (+1 forward, -1 backward, 0 none),
// wrapping at the ends of the range, and returns the text for the new code.
// From a code outside the range, forward gives the first code and backward
// the last.
std::string StepChoice(uint8_t& code, ChoiceSet set, int direction);

}  // namespace screens

#pragma once
// The keywords of a file, made from its one-line description when the
// board asks for them.
#include <array>
#include <string_view>

#include "platform/pstring.h"
#include "wildcat/file_record.h"

namespace wildcat {

using KeywordSlotArray = std::array<platform::PString<10>, KeywordSlots>;

// With the board's keyword option: the slots are cleared and filled with the
// first six words of the description (separated by blanks, commas and
// periods), upper case and cut to ten characters, each word only where its
// text does not occur earlier in the description (ignoring case). Without
// the option the slots stay as they are.
void MakeKeywords(std::string_view description, KeywordSlotArray& keywords);

}  // namespace wildcat

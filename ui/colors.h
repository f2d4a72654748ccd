#pragma once
// The colour set the console screens share (text attributes: background in
// the high nibble, foreground in the low one).
#include <cstdint>

namespace ui {

namespace Attr {
constexpr uint8_t Frame = 0x1B;        // light cyan on blue
constexpr uint8_t Title = 0x1E;        // yellow on blue
constexpr uint8_t Text = 0x17;         // grey on blue: the form's normal text
constexpr uint8_t Prompt = 0x1F;       // bright white on blue
constexpr uint8_t Heading = 0x1C;      // light red on blue: page and section titles
constexpr uint8_t Field = 0x70;        // black on grey: an input area
constexpr uint8_t ActiveField = 0x30;  // black on cyan: the field holding the cursor
constexpr uint8_t ErrorField = 0x4E;   // yellow on red: a field whose value is in doubt
constexpr uint8_t ReadOnlyField = 0x17;
constexpr uint8_t ScrollBar = 0x1B;
constexpr uint8_t Hint = 0x1F;         // bright white on blue
constexpr uint8_t Alert = 0x4F;        // bright white on red: messages, the command line
}  // namespace Attr

}  // namespace ui

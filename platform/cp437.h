#pragma once
// Code page 437, the character set of the board's screens and files, and its
// glyphs in Unicode (the control range shows its pictures: faces, suits,
// arrows), for drawing the screen on a UTF-8 terminal and reading keys typed
// there.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The Unicode code point of the glyph shown for a code page 437 byte.
char32_t Cp437ToUnicode(uint8_t ch);

// The same glyph encoded as UTF-8 (one to three bytes).
std::string_view Cp437ToUtf8(uint8_t ch);

// A whole code page 437 text as UTF-8.
std::string Cp437TextToUtf8(std::string_view text);

// The code page 437 byte showing a code point, or -1 when the page has none.
// Code points below 128 map to themselves.
int UnicodeToCp437(char32_t codePoint);

// The text with every control character (0x00-0x1F and 0x7F: ESC, BEL, CR,
// LF, NUL ...) replaced, so that it can neither act on a terminal that shows
// it nor break the line it stands in. The high characters (0x80-0xFF: the
// page's letters, box and block characters) stay.
std::string ControlsReplaced(std::string_view text, char replacement = '?');

// UTF-8 encoding of one code point (empty for values beyond Unicode).
std::string EncodeUtf8(char32_t codePoint);

}  // namespace platform

#pragma once
// Texts padded with blanks to the width of their place on the window.
#include <string>

namespace status {

// The text followed by blanks up to width; a longer text stays as it is.
inline std::string BlankFilled(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

}  // namespace status

#pragma once
// Colour sequences reach the caller only when the terminal takes colour.
#include <string>
#include <string_view>

#include "status/caller_link.h"

namespace status {

inline std::string CallerColour(std::string_view sequence) {
  return CallerGraphics == 2 ? std::string(sequence) : std::string();
}

}  // namespace status

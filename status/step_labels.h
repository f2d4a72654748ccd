#pragma once
// The labels and colours of the seven processing steps of the status window.
// Step k owns row k + 1 on the console and on the caller's screen.
#include <cstdint>
#include <string_view>

namespace status {

struct StepLabel {
  std::string_view console;      // at column 2
  uint8_t consoleAttr;
  std::string_view caller;       // always 26 characters
  std::string_view callerColour; // ANSI sequence
};

// Index 1..7; index 0 is unused.
inline constexpr StepLabel StepLabels[8] = {
    {"", 0x0F, "", ""},
    {"   UnCompressing File!    ", 0x0A, "   UnCompressing File!    ", "\x1b[1;32m"},
    {"   Scanning for Viruses!  ", 0x0B, "   Scanning for Viruses!  ", "\x1b[1;36m"},
    {"   Add/Del Selected Files!", 0x0C, "   Add/Del Selected Files!", "\x1b[1;31m"},
    {"   Compressing File!", 0x0A, "   Compressing File!      ", "\x1b[1;32m"},
    {"   Erasing Working Files! ", 0x0B, "   Erasing Working Files! ", "\x1b[1;36m"},
    {"   Adding Zip/Arj Comment!", 0x0C, "   Adding Arj/Zip Comment!", "\x1b[1;31m"},
    {"   Updating Wildcat!", 0x0A, "   Updating Wildcat!      ", "\x1b[1;32m"},
};

}  // namespace status

#pragma once
// The setup's own lines on the last row of its window (screen row 20): the
// hint of the field holding the cursor, and the messages that wait for a
// key. Texts and lines the Part of the program that started the screen
// would write to standard output go through the screen instead, so they
// never break what is drawn.
#include <string_view>

#include "ui/window.h"

namespace screens {

// The hint centred on the window's last row in bright white on blue; with
// no hint, the 51 columns from screen column 20 on are blanked instead.
void ShowHint(ui::Window& window, std::string_view hint);

// Beeps, blanks the hint line, shows text centred there in bright white on
// red and waits for a key.
void ShowAlert(ui::Window& window, std::string_view text);

// A line for the operator written from the start of the cursor's row.
void ScreenLine(std::string_view text);

}  // namespace screens

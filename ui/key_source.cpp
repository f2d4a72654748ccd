/*
 * Supplies the keys every screen reads: a process-wide pointer names the current source, the live
 * keyboard by default, and ReadKey and LastClick forward to it. ScopedKeySource swaps that pointer
 * for its lifetime and puts the previous one back, so nested scopes must end in reverse order. The
 * live source draws the console before each wait, shows a size message instead while the terminal
 * is too small, and drops resizes and off-screen clicks. The scripted source replays queued keys
 * and click positions.
 */
#include "ui/key_source.h"

#include <cstdio>
#include <string>

#include "platform/screen.h"
#include "platform/terminal_size.h"

namespace ui {

namespace {
// Both statics live for the whole program. Returning the pointer by reference lets ScopedKeySource
// read it and replace it.
KeySource*& Current() {
  static LiveKeys live;
  static KeySource* current = &live;
  return current;
}
}  // namespace

namespace {
bool TooSmall(int& rows, int& cols) {
  // A terminal whose size cannot be read counts as big enough.
  return platform::TerminalSize(rows, cols) && (rows < platform::ScreenRows || cols < platform::ScreenCols);
}

// In place of a screen that would not fit: one short line the operator can
// read at any size.
void ShowTooSmall(int rows, int cols) {
  const std::string text = "\x1b[0m\x1b[H\x1b[2JVeltrane needs a terminal of 80x25; this one is " +
                           std::to_string(cols) + "x" + std::to_string(rows) +
                           ". Enlarge it, or press Esc to quit.";
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
  // The message went straight to stdout, past the console's picture, so Invalidate makes the next
  // Present draw the whole screen again.
  platform::Console().Invalidate();
}
}  // namespace

KeyCode LiveKeys::Next() {
  const bool reporting = platform::ReportingTerminalResize();
  // The earlier resize setting is remembered and restored at the end. Mouse reporting is on only
  // during this wait.
  platform::ReportTerminalResize(true);
  platform::ReportMouse(true);
  KeyCode key = 0;
  for (;;) {
    int rows = 0, cols = 0;
    const bool small = TooSmall(rows, cols);
    if (small) ShowTooSmall(rows, cols);
    else platform::Console().Present();
    key = platform::ReadKey();
    if (key == platform::Key::Resize) {
      platform::Console().Invalidate();  // the terminal may have reflowed what it showed
      continue;
    }
    if (small && key != platform::Key::Esc) continue;
    if (key == platform::Key::MouseClick) {
      // A click outside the screen's 80x25 cells is no click on it.
      int row = 0, col = 0;
      if (!platform::LastMouseClick(row, col) || row > platform::ScreenRows || col > platform::ScreenCols) continue;
    }
    break;
  }
  platform::ReportTerminalResize(reporting);
  platform::ReportMouse(false);  // clicks only while a screen waits for them
  return key;
}

ScriptedKeys& ScriptedKeys::Type(std::string_view text) {
  // Going through uint8_t turns bytes above 127 into codes 128-255 rather than negative numbers.
  for (char c : text) keys_.push_back(static_cast<uint8_t>(c));
  return *this;
}

ScriptedKeys& ScriptedKeys::Click(int row, int col) {
  keys_.push_back(platform::Key::MouseClick);
  clicks_.push_back({row, col});
  return *this;
}

KeyCode ScriptedKeys::Next() {
  if (keys_.empty()) {
    // pastEnd_ counts reads beyond the script, so a test can check that a screen asked for no more
    // keys than it was given.
    ++pastEnd_;
    return platform::Key::Esc;
  }
  KeyCode key = keys_.front();
  keys_.pop_front();
  // Click positions are used in order, one for each MouseClick key, while any remain.
  if (key == platform::Key::MouseClick && !clicks_.empty()) {
    lastClick_ = clicks_.front();
    clicks_.pop_front();
  }
  return key;
}

ScreenPoint LiveKeys::LastClick() const {
  ScreenPoint p;
  if (!platform::LastMouseClick(p.row, p.col)) return {};
  return p;
}

ScreenPoint LastClick() { return Keys().LastClick(); }

KeySource& Keys() { return *Current(); }

KeyCode ReadKey() { return Keys().Next(); }

ScopedKeySource::ScopedKeySource(KeySource& source) : previous_(Current()) { Current() = &source; }
ScopedKeySource::~ScopedKeySource() { Current() = previous_; }

}  // namespace ui

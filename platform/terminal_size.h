#pragma once
// The size of the terminal on standard output, and word of its changes.
// While resize reports are on, ReadKey returns Key::Resize once after the
// terminal changed size, so a screen waiting for a key can draw itself
// again (or say that the terminal has become too small).
namespace platform {

// True when standard input and standard output are both a terminal: an
// operator can see a screen and answer it.
bool InteractiveTerminal();

// False when standard output is no terminal or its size is unknown.
bool TerminalSize(int& rows, int& cols);

// Turns resize reports on or off (off at start).
void ReportTerminalResize(bool on);
bool ReportingTerminalResize();
// True once after each change of size while reports are on.
bool TakeTerminalResized();

// Sounds the console's bell (the terminal's; nothing without one).
void ConsoleBell();

}  // namespace platform

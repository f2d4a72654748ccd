/*
 * Writes the hint and alert lines on the setup window's last row, and plain lines on the screen
 * outside the window. Text is cut to the window's width and centred. Blanking covers a fixed
 * 51-column stretch that is given in screen columns.
 */
#include "screens/setup_messages.h"

#include <string>

#include "platform/screen.h"
#include "platform/terminal_size.h"
#include "ui/colors.h"
#include "ui/key_source.h"

namespace screens {

namespace {

constexpr int BlankFromScreenColumn = 20;
constexpr int BlankColumns = 51;

void CentreOnLastRow(ui::Window& window, std::string_view text, uint8_t attr) {
  std::string shown(text.substr(0, static_cast<size_t>(window.Cols())));
  // For a window 78 columns wide and a 24-character hint, col = 1 + (78 - 24) / 2 = 28.
  const int col = 1 + (window.Cols() - static_cast<int>(shown.size())) / 2;
  window.Write(window.Rows(), col, shown, attr);
}

void BlankHintLine(ui::Window& window) {
  // Turns screen column 20 into a window column. With the interior's left edge at screen column 2,
  // writing starts at window column 19.
  const int col = BlankFromScreenColumn - window.Interior().left + 1;
  window.Write(window.Rows(), col, std::string(BlankColumns, ' '), window.Colors().interior);
}

}  // namespace

void ShowHint(ui::Window& window, std::string_view hint) {
  if (hint.empty())
    BlankHintLine(window);
  else
    CentreOnLastRow(window, hint, ui::Attr::Hint);
}

void ShowAlert(ui::Window& window, std::string_view text) {
  platform::ConsoleBell();
  BlankHintLine(window);
  CentreOnLastRow(window, text, ui::Attr::Alert);
  // The alert stays until a key is read; the key itself is discarded.
  ui::ReadKey();
}

void ScreenLine(std::string_view text) {
  // A line of its own, as the closed window left the cursor inside a row.
  platform::Screen& screen = platform::Console();
  // Moves the cursor only when it is not already at the left edge.
  if (screen.CursorCol() != screen.WindowLeft()) screen.GotoXY(screen.CursorRow(), screen.WindowLeft());
  screen.WriteLn(text);
  screen.Present();
}

}  // namespace screens

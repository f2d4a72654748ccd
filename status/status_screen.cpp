#include "status/status_screen.h"

#include "app/run_state.h"
#include "config/utility_startup.h"
#include "platform/dos_path_text.h"
#include "platform/pstring.h"
#include "platform/screen.h"
#include "status/blank_filled.h"
#include "status/box_chars.h"
#include "status/caller_colour.h"
#include "status/caller_link.h"
#include "status/statistics.h"
#include "status/step_labels.h"
#include "status/version.h"
#include "wildcat/wildcat_state.h"

namespace status {

namespace {

constexpr uint8_t Bright = 0x0F;
constexpr uint8_t Green = 0x0A;
constexpr uint8_t Cyan = 0x0B;
constexpr uint8_t Red = 0x0C;
constexpr uint8_t Blinking = 0x8F;
constexpr uint8_t BannerAttr = 0x70;

constexpr int SeparatorColumn = 28;
constexpr int ParkRow = 11;  // below the window, where child output starts
constexpr size_t CallerMessageWidth = 38;

// What the message line shows now on each screen. A text is rewritten when
// it differs from what is shown there, not from LastStatusText: steps set
// LastStatusText before they ask for it to be shown, and a redrawn window
// has a blank message line whatever was set.
std::string consoleMessage;
std::string callerMessage;

// Sets or clears the check mark of a step on both screens.
void MarkStep(uint8_t step, char mark) {
  platform::Console().WriteText(step + 1, 3, std::string(1, mark), Blinking);
  SendToCaller(CallerColour("\x1b[1;37m") + "\x1b[" + std::to_string(step + 1) + ";4H" + "\x1b[D" + mark + "\r");
}

std::string Banner() {
  const std::string text = std::string(ProductName) + std::string(VersionText) +
                           " - upload processor for the Wildcat! board";
  const size_t left = (platform::ScreenCols - text.size()) / 2;
  return BlankFilled(std::string(left, ' ') + text, platform::ScreenCols);
}

}  // namespace

void CallerWindowRedrawn() { callerMessage.clear(); }

void DrawFrame(int innerRows) {
  platform::Screen& con = platform::Console();
  con.SetWindow(1, 1, platform::ScreenRows, platform::ScreenCols);
  con.Clear();
  consoleMessage.clear();
  const std::string title = std::string(1, BoxTopLeft) + Horizontal(5) + BoxTeeLeft + std::string(ProductName) + " " +
                            std::string(VersionText) + BoxTeeRight + Horizontal(17);
  con.WriteText(1, 1, title, Bright);
  std::string right;
  if (app::HasState(app::WildcatConfigLoaded)) {
    const std::string& name = wildcat::BbsName;
    right = BoxTeeLeft + name + BoxTeeRight + Horizontal(38 - static_cast<int>(name.size()));
  } else {
    right = Horizontal(40);
  }
  con.WriteText(1, 40, right + BoxTopRight, Bright);
  for (int row = 2; row <= innerRows + 1; ++row) {
    con.WriteText(row, 1, std::string(1, BoxVertical), Bright);
    con.WriteText(row, platform::ScreenCols, std::string(1, BoxVertical), Bright);
  }
  con.WriteText(innerRows + 2, 1, BoxBottomLeft + Horizontal(78) + BoxBottomRight, Bright);
  con.WriteText(innerRows + 3, 1, Banner(), BannerAttr);
  con.Present();
}

void DrawStatusScreen() {
  DrawFrame(7);
  platform::Screen& con = platform::Console();
  con.WriteText(1, SeparatorColumn, std::string(1, BoxTeeDown), Bright);
  for (int row = 2; row <= 8; ++row) con.WriteText(row, SeparatorColumn, std::string(1, BoxVertical), Bright);
  con.WriteText(9, SeparatorColumn, std::string(1, BoxTeeUp), Bright);

  const bool wildcat = app::HasState(app::WildcatConfigLoaded);
  for (int step = 1; step <= 7; ++step) {
    if (step == 7 && !wildcat) break;  // no board, no database step
    con.WriteText(step + 1, 2, StepLabels[step].console, StepLabels[step].consoleAttr);
  }

  con.WriteText(2, 30, "File Name: ", Green);
  if (wildcat && app::HasState(app::CallerLinkActive)) {
    con.WriteText(4, 30, "Port: ", Red);
    con.WriteText(4, 37, CarrierText(), Bright);
  }
  con.WriteText(5, 30, "Elapsed Time: ", Green);
  if (app::HasOption(app::MinuteTimerOn)) con.WriteText(5, 50, "Time Remaining: ", Green);
  con.WriteText(6, 30, "Original Compression Method:        New:", Cyan);
  con.WriteText(7, 30, "Change in bytes: ", Red);
  con.WriteText(8, 30, "Messages:", Green);
  con.Present();
}

void ShowStatus(uint8_t step, std::string_view text) {
  const std::string message = platform::Cut(text, 40);
  platform::Screen& con = platform::Console();

  // A long host name is cut so that it never covers the frame's edge.
  con.WriteText(2, 41, BlankFilled(platform::Cut(platform::names::FileNamePart(app::TopFileName), 39), 39), Bright);
  if (app::HasOption(app::SubDirectories)) {
    con.WriteText(4, 30, "Sub Dir: ", Red);
    con.WriteText(4, 41, BlankFilled(platform::Cut(platform::names::DirectoryPart(app::TopFileName), 38), 39), Bright);
  }
  con.WriteText(5, 44, MinSecText(config::RunStopwatch.ElapsedSeconds()), Bright);
  if (app::HasOption(app::MinuteTimerOn)) {
    con.WriteText(5, 50, "Time Remaining: ", Green);
    con.WriteText(5, 66, MinSecText(app::MinuteTimer.RemainingSeconds()) + " ", Bright);
  }
  con.WriteText(7, 47, ChangeText(), Bright);
  con.WriteText(6, 59, app::OriginalExtension, Bright);
  con.WriteText(6, 71, app::TargetExtension, Bright);

  const std::string beforeSends = LastStatusText;
  if (PreviousStep > 0) MarkStep(PreviousStep, ' ');
  PreviousStep = step;
  if (step > 0) MarkStep(step, CheckMark);
  // A send that failed put its error text here: what the caller's screen
  // shows is unknown now, so the message goes to it again.
  if (LastStatusText != beforeSends) callerMessage.clear();

  if (message != consoleMessage) {
    con.WriteText(8, 40, BlankFilled(message, 40), Bright);
    consoleMessage = message;
  }
  if (message != callerMessage) {
    // The caller's message area ends in column 77, before the frame's edge:
    // a longer text would cover the edge and leave its tail behind the
    // next, shorter one.
    SendToCaller(CallerColour("\x1b[1;33m") + "\x1b[8;41H" + "\x1b[D" +
                 BlankFilled(platform::Cut(message, CallerMessageWidth), CallerMessageWidth));
    callerMessage = message;
  }
  SendToCaller(CallerColour("\x1b[1;37m") + "\x1b[11;1H" + "\x1b[D" + " ");

  LastStatusText = message;
  con.GotoXY(ParkRow, 1);
  con.Present();
}

}  // namespace status

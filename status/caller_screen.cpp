#include "status/caller_screen.h"

#include <string>

#include "app/run_state.h"
#include "platform/dos_path_text.h"
#include "platform/pstring.h"
#include "status/blank_filled.h"
#include "status/box_chars.h"
#include "status/caller_colour.h"
#include "status/caller_link.h"
#include "status/log_file.h"
#include "status/status_screen.h"
#include "status/step_labels.h"
#include "status/version.h"
#include "wildcat/wildcat_state.h"

namespace status {

namespace {

constexpr int32_t FullScreenDrainTicks = 1092;  // about a minute
const std::string CrLf = "\r\n";

std::string Yellow() { return CallerColour("\x1b[1;33m"); }

// Left edge, step label and separator: columns 1..28.
std::string StepColumn(int step) {
  return Yellow() + BoxVertical + CallerColour(StepLabels[step].callerColour) + std::string(StepLabels[step].caller) +
         Yellow() + BoxVertical;
}

std::string RightEdge() { return Yellow() + BoxVertical + CrLf; }

}  // namespace

void ShowCallerScreen() {
  if (!app::HasState(app::CallerLinkActive)) return;
  WriteLog("Port: " + CarrierText());

  // The caller's window is 79 columns wide, so its last column never wraps.
  const std::string& name = wildcat::BbsName;
  // Clearing leaves the cursor where it was on many terminals (only ANSI.SYS
  // and its kin take it home): the window is drawn from the top all the same.
  SendToCaller("\x1b[2J\x1b[H" + CallerColour("\x1b[0;32m") + Yellow() + BoxTopLeft + Horizontal(5) + BoxTeeLeft +
               CallerColour("\x1b[0;32m") + std::string(ProductName) + " " + std::string(VersionText) + Yellow() +
               BoxTeeRight + Horizontal(5) + BoxTeeDown + Horizontal(11));
  SendToCaller(BoxTeeLeft + CallerColour("\x1b[1;31m") + name + Yellow() + BoxTeeRight +
               Horizontal(37 - static_cast<int>(name.size())) + BoxTopRight + CrLf);

  // A long host name is cut: a line wider than 79 columns would wrap and
  // scroll the caller's window.
  SendToCaller(StepColumn(1) + CallerColour("\x1b[1;32m") + " File Name: " + Yellow() +
               BlankFilled(platform::Cut(platform::names::FileNamePart(app::TopFileName), 38), 38) + RightEdge());
  for (int step = 2; step <= 5; ++step)
    SendToCaller(StepColumn(step) + CallerColour("\x1b[1;36m") + std::string(50, ' ') + RightEdge());
  SendToCaller(StepColumn(6) + CallerColour("\x1b[1;31m") + " Original Compression Method:  " + Yellow() +
               BlankFilled(app::OriginalExtension, 4) + CallerColour("\x1b[1;31m") + "   New: " + Yellow() +
               BlankFilled(app::TargetExtension, 7) + RightEdge());
  SendToCaller(StepColumn(7) + CallerColour("\x1b[1;32m") + BlankFilled(" Messages:", 50) + RightEdge());
  SendToCaller(Yellow() + BoxBottomLeft + Horizontal(26) + BoxTeeUp + Horizontal(50) + BoxBottomRight + CrLf);
  CallerWindowRedrawn();

  DrainCallerOutput(FullScreenDrainTicks);
}

}  // namespace status

#include "status/caller_link.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>

#include "app/run_state.h"
#include "config/choices.h"
#include "config/config_record.h"
#include "platform/caller_line.h"
#include "platform/clock.h"
#include "platform/exit_path.h"
#include "platform/keyboard.h"
#include "platform/pstring.h"
#include "status/caller_colour.h"
#include "status/log_file.h"
#include "status/status_screen.h"

namespace status {

namespace {

constexpr int TickMilliseconds = 55;

std::unique_ptr<platform::CallerLine> line;
bool linkOpen = false;  // opened (on a line or a test sink) and not closed yet
bool lineBroken = false;  // the line refused a write: nothing more goes to it
std::string pending;  // the transmit buffer: taken from the program, not yet by the line
uint64_t taken = 0;   // bytes the line has taken, all told
// A wait ran out (or was ended at the console): until the line sends a byte
// more, no send or drain waits for it, so a caller who reads nothing costs
// the run one time-out, not one per send.
bool stalled = false;
uint64_t sentWhenStalled = 0;

std::function<void(std::string_view)>& TestSink() {
  static std::function<void(std::string_view)> sink;
  return sink;
}

CallerTickWait tickWait = nullptr;

platform::LineFlow FlowFromConfig() {
  switch (config::Config.FlowControl) {
    case config::FlowHardware: return platform::LineFlow::Hardware;
    case config::FlowSoftware: return platform::LineFlow::Software;
    default: return platform::LineFlow::None;
  }
}

// The line refused a write. A caller who hung up is no error: the carrier
// says so, and nothing is reported.
void LineFailed(int error) {
  pending.clear();
  if (!line->Carrier()) return;
  lineBroken = true;
  CallerErrorHandler(static_cast<uint16_t>(CallerLineFailed + error));
}

// Bytes that have left the line; those it holds in its own queue have not.
uint64_t SentOut() {
  const size_t unsent = line ? line->Unsent() : 0;
  return taken - std::min<uint64_t>(unsent, taken);
}

void MarkStalled() {
  stalled = true;
  sentWhenStalled = SentOut();
}

// Hands the line what it takes now.
void Pump() {
  if (!line) {
    pending.clear();
    return;
  }
  while (!pending.empty()) {
    const platform::LineWrite write = line->Write(pending);
    if (write.taken == 0) {
      if (write.error != 0) LineFailed(write.error);
      break;
    }
    pending.erase(0, write.taken);
    taken += write.taken;
  }
  if (stalled && SentOut() > sentWhenStalled) stalled = false;
}

void SpendTick() {
  if (tickWait != nullptr) {
    tickWait();
  } else if (!pending.empty() && line) {
    line->WaitWritable(TickMilliseconds);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(TickMilliseconds));
  }
}

enum class WaitEnd { Done, TimedOut, Aborted, Skipped };

// Looks at the line until `done` holds, the ticks have passed or
// CallerAbortCheck ends the wait.
template <typename Done>
WaitEnd WaitForLine(int32_t ticks, Done done) {
  platform::EventTimer timer;
  timer.Start(ticks);
  for (;;) {
    Pump();
    if (done()) return WaitEnd::Done;
    if (stalled) return WaitEnd::Skipped;
    if (CallerAbortCheck()) {
      MarkStalled();
      return WaitEnd::Aborted;
    }
    if (timer.Expired()) {
      MarkStalled();
      return WaitEnd::TimedOut;
    }
    SpendTick();
  }
}

uint16_t WaitCode(WaitEnd end) {
  return static_cast<uint16_t>(CallerWaitEnded + (end == WaitEnd::TimedOut ? ETIME : ECANCELED));
}

}  // namespace

std::string CallerErrorText(uint16_t code) { return std::strerror(code % 10000); }

void CallerErrorHandler(uint16_t code) {
  if (code % 10000 == 0) return;
  if (!app::HasState(app::LogOpen)) OpenLog();
  if (app::HasState(app::LogOpen)) WriteLog("Apro Error: " + std::to_string(code) + " " + CallerErrorText(code));
}

bool CallerAbortCheck() {
  if (platform::TerminationRequested()) return true;
  if (platform::KeyPressed()) return platform::ReadKey() == platform::Key::Esc;
  return !(line && line->Carrier());
}

void OpenCallerLink() {
  if (!config::Config.DisplayToCaller || linkOpen) return;
  pending.clear();
  taken = 0;
  stalled = false;
  lineBroken = false;
  if (!TestSink()) {
    platform::CallerLineOpening opening = platform::OpenCallerLine(CallerPort, FlowFromConfig());
    if (!opening.line) {
      const uint16_t code = static_cast<uint16_t>(CallerLineFailed + opening.error);
      WriteLog("Apro Error: " + std::to_string(code) + " Cannot open COM" + std::to_string(CallerPort) + " (" +
               opening.device + "): " + CallerErrorText(code));
      return;
    }
    line = std::move(opening.line);
  }
  linkOpen = true;
  app::RunState |= app::CallerLinkActive;
}

bool CallerLinkUp() {
  if (!app::HasState(app::CallerLinkActive) || !linkOpen) return false;
  if (TestSink()) return true;
  return line && !lineBroken && line->Carrier();
}

void SendToCaller(std::string_view bytes) {
  if (TestSink()) {
    TestSink()(bytes);
    return;
  }
  if (!CallerLinkUp()) return;
  // A text longer than the buffer waits for all of it to be free.
  const size_t room = std::min(bytes.size(), CallerBufferSize);
  const WaitEnd end = WaitForLine(CallerPutTicks, [room] { return pending.size() + room <= CallerBufferSize; });
  if (end == WaitEnd::Done) {
    pending.append(bytes);
    Pump();
    return;
  }
  if (end == WaitEnd::Skipped) return;  // the stalled line: dropped, reported when it stalled
  const uint16_t code = WaitCode(end);
  CallerErrorHandler(code);
  LastStatusText = platform::Cut("ASYNC PRO: " + CallerErrorText(code), 40);
  WriteLog("  * " + LastStatusText);
}

void DrainCallerOutput(int32_t ticks) {
  if (!linkOpen || !line) return;
  const WaitEnd end = WaitForLine(ticks, [] { return pending.empty() && line->Unsent() == 0; });
  if (end == WaitEnd::TimedOut || end == WaitEnd::Aborted) CallerErrorHandler(WaitCode(end));
}

std::string CarrierText() {
  const std::string port = std::to_string(CallerPort).substr(0, 1);
  std::string text = CallerLinkUp() ? port + "  Carrier detected!"
                                    : port + "  ##############" + " Carrier NOT detected! " + "##############";
  if (line && line->HangsUpOnClose()) WriteLog("ComPort^.ptOptionsAreOn(ptDropModemOnClose):=TRUE");
  return text;
}

void CloseCallerLink() {
  if (!app::HasState(app::CallerLinkActive) || !linkOpen) return;
  DrainCallerOutput(CallerDrainTicks);
  SendToCaller(CallerColour("\x1b[1;37m") + "\x1b[15;1HReturning to Wildcat..." + "\r\n");
  WriteLogIndented("Port: " + CarrierText());
  linkOpen = false;
  if (!line) return;
  Pump();  // what the line takes without waiting; the rest is dropped
  pending.clear();
  line->Close();
  line.reset();
}

void SuspendCallerLink() {}

void ResumeCallerLink() { Pump(); }

void SetCallerTestSink(std::function<void(std::string_view)> sink) { TestSink() = std::move(sink); }

void ClearCallerTestSink() { TestSink() = nullptr; }

void SetCallerTickWait(CallerTickWait wait) { tickWait = wait; }

}  // namespace status

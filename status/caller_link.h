#pragma once
// The serial link to the caller who is still online after an upload. Every
// byte the status window sends the caller goes through SendToCaller, into a
// transmit buffer of the link's own that drains to the line without ever
// blocking the program; only the waits below wait, each for a bounded time.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace status {

// 2: the caller's terminal takes ANSI colour; 1: cursor control and line
// characters only. Set from DOOR.SYS.
inline uint8_t CallerGraphics = 2;

// The caller's serial port (1 = COM1 ...), set from DOOR.SYS; 0 = a local
// logon, no caller on a serial line.
inline uint8_t CallerPort = 0;

constexpr size_t CallerBufferSize = 2048;   // the transmit buffer
constexpr int32_t CallerPutTicks = 182;     // a text waits at most this long for room
constexpr int32_t CallerDrainTicks = 1092;  // the longest drain, about a minute

// Error codes of the line: a class part and an errno, whose text the log
// shows. A wait that ended without its bytes going out (ETIME, ECANCELED),
// or the line refusing (the errno of the refusal). Code mod 10000 = 0: none.
constexpr uint16_t CallerWaitEnded = 10000;
constexpr uint16_t CallerLineFailed = 20000;

// Opens the link to the caller on CallerPort (DOOR.SYS reader, at start),
// when the configuration shows the caller the window (DisplayToCaller). A
// line that cannot be opened is logged once and leaves CallerLinkActive
// clear: the upload is processed as usual, unseen by the caller.
void OpenCallerLink();

// Closes the link at the end of the run (exit handler): drains, tells the
// caller the board takes over, logs the port, and hands the line back
// without hanging up. Nothing when no link is open.
void CloseCallerLink();

// Sends bytes to the caller's terminal while the link is up; otherwise
// drops them silently.
void SendToCaller(std::string_view bytes);

// Waits until everything sent has gone out, or the ticks have passed.
void DrainCallerOutput(int32_t ticks);

// The port and carrier state for the status window and the log.
std::string CarrierText();

// True while the link is open and the caller's carrier is there.
bool CallerLinkUp();

// Around a child program. The line is never handed to a child, so
// suspending keeps everything as it is; resuming goes on draining.
void SuspendCallerLink();
void ResumeCallerLink();

// Asked between the looks at the line while a wait goes on: true ends the
// wait. Esc at the console (read from it; other keys are read and do not
// end it), the caller's carrier gone, or the run asked to end.
bool CallerAbortCheck();

// Logs an error of the line: "Apro Error: " code and its text (opening the
// log first when it is not open yet).
void CallerErrorHandler(uint16_t code);

// The text of an error code.
std::string CallerErrorText(uint16_t code);

// Tests stand in for the line: while a sink is set, every send reaches it
// and opening the link opens no device.
void SetCallerTestSink(std::function<void(std::string_view)> sink);
void ClearCallerTestSink();

// How a wait spends one clock tick between its looks at the line; the
// default waits for the line or sleeps. Tests put in their own (nullptr:
// the default again).
using CallerTickWait = void (*)();
void SetCallerTickWait(CallerTickWait wait);

}  // namespace status

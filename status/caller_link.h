#pragma once
// The serial link to the caller who is still online after an upload. Every
// byte the status window sends the caller goes through SendToCaller.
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

// Opens the link to the caller on CallerPort (DOOR.SYS reader, at start).
void OpenCallerLink();

// Closes the link at the end of the run (exit handler); nothing when none
// is open.
void CloseCallerLink();

// Sends bytes to the caller's terminal while a caller is online; otherwise
// drops them silently.
void SendToCaller(std::string_view bytes);

// Waits until everything sent has gone out, or the ticks have passed.
void DrainCallerOutput(int32_t ticks);

// The port and carrier state for the status window and the log.
std::string CarrierText();

// True while the link to the caller is open. A child program runs with the
// link suspended: nothing is sent and the line keeps its state meanwhile.
bool CallerLinkUp();
void SuspendCallerLink();
void ResumeCallerLink();

// Tests stand in for the line: while a sink is set, every send reaches it.
void SetCallerTestSink(std::function<void(std::string_view)> sink);
void ClearCallerTestSink();

}  // namespace status

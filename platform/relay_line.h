#pragma once
// The caller's line relayed through the board, for a board whose emulator
// owns the caller's line (DOSBox's nullmodem or directserial), where this
// program cannot open it: the bytes for the caller go to a file beside the
// run's answer, and the board's starter VELTRANE.COM sends them through the
// port DOOR.SYS names. A port gets it when its variable says so
// (VELTRANE_COM2=relay); the host service names the files of the run.
#include <memory>
#include <string_view>

#include "platform/caller_line.h"

namespace platform {

// The value of VELTRANE_COMn that chooses the relay.
constexpr std::string_view RelayDevice = "relay";
// The file the caller's bytes are appended to.
constexpr const char* RelayFileVariable = "VELTRANE_RELAY";
// The file that is present while the starter's port has no carrier.
constexpr const char* RelayNoCarrierVariable = "VELTRANE_RELAY_NO_CARRIER";

// The relay of this run; nothing, with an errno, when the variables name no
// file it can write (the program was not started by the host service).
std::unique_ptr<CallerLine> OpenRelayLine(int& error);

}  // namespace platform

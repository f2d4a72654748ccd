#pragma once
// A request of the board's starter: what Veltrane is to be run with. Its
// text is four lines ended by CR LF: "VELTRANE REQUEST", the command tail
// the board gave the starter, the current DOS folder ("C:\WC"), and the
// node's WCNODEID (empty when it has none).
//
// A request is only ever the argument list of one run of Veltrane in a
// folder of the drive map: it never reaches a shell and never names a
// program. Anything a DOS board could not have written is refused: control
// and shell characters, host paths and long options in the arguments, and
// a folder that is not a plain DOS path on a mapped drive.
#include <string>
#include <string_view>
#include <vector>

namespace bridge {

// No request the starter writes comes near it: a command tail holds at
// most 127 characters and a DOS folder 67.
constexpr size_t LongestRequest = 1024;

struct RunRequest {
  std::vector<std::string> arguments;
  std::string folder;  // DOS path, upper case: "C:\WC", "C:\"
  std::string nodeId;  // WCNODEID for the run; empty: none
};

// What is wrong with a request's text ("" when nothing is; `request` then
// holds it).
std::string ReadRunRequest(std::string_view text, RunRequest& request);

// The time a run may take: the service's limit, and on top of it the
// minutes of a minute timer (-M, the last one given, 0 to 1440), since the
// program ends such a run only between files.
int RunTimeLimitSeconds(const RunRequest& request, int serviceLimitSeconds);

}  // namespace bridge

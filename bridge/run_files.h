#pragma once
// The files through which the board's starter (VELTRANE.COM) and the host
// service meet in the folder the board runs it in. Each node has its own
// set, named after its number: VT2.REQ, VT2.ACK ... for node 2.
//
//   VELTRANE.SVC  the service's marker: present while it watches the folder
//   VTn.REQ       the request (written as VTn.RQ$ and renamed into place)
//   VTn.ACK       the service took the request: the run's time limit in
//                 seconds
//   VTn.SCR       the run's screen cells (platform/screen_file.h)
//   VTn.KEY       keys from the node's keyboard (platform/key_file.h)
//   VTn.ANS       the answer: "0 code" when the run ended and told the
//                 board its verdict itself, "1 reason" when it did not and
//                 the starter must fail the upload
//   VTn.CAL       the run's bytes for its caller, which the starter sends
//                 through the board's port (platform/relay_line.h)
//   VTn.NOC       present while that port has no carrier
#include <string>
#include <string_view>

namespace bridge {

constexpr std::string_view MarkerName = "VELTRANE.SVC";
constexpr std::string_view RequestExtension = ".REQ";
constexpr std::string_view AcknowledgementExtension = ".ACK";
constexpr std::string_view ScreenExtension = ".SCR";
constexpr std::string_view KeysExtension = ".KEY";
constexpr std::string_view AnswerExtension = ".ANS";
constexpr std::string_view RelayExtension = ".CAL";
constexpr std::string_view NoCarrierExtension = ".NOC";

// The stem of a request's name ("VT" and the node's digits) when the name is
// one, in any case: "vt12.req" gives "VT12". False for every other name.
bool RequestStem(std::string_view name, std::string& stem);

}  // namespace bridge

#pragma once
// The virus scan of a file or of a whole work directory with the configured
// scanner, and the reading of its report.
#include <string>
#include <string_view>

namespace app {

// Five bell characters behind the virus alarm; emptied by the -Q switch.
inline std::string AlarmBells(5, '\a');

// The scanner's report: BaseName of the program's own path + ".RPT".
std::string ScanReportName();

// target is a file path or a directory mask ending in "\*.*". failed is
// cleared on entry and set on a virus, an abnormal end or a missing scanner.
void ScanForViruses(std::string_view target, bool& failed);

}  // namespace app

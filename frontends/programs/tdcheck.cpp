// TDCHECK.EXE: TeleDisk disk images have no checker on Linux. The front-end
// says so and fails, so an image is never passed untested.

#include <cstdio>
#include <string>

#include "frontends/lib/exit_codes.h"

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const char* name = "the image";
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool isSwitch = arg.size() > 1 && (arg[0] == '-' || (arg[0] == '/' && arg.find('/', 1) == std::string::npos));
    if (!arg.empty() && !isSwitch) name = argv[i];
  }
  std::printf("TDCHECK: TeleDisk images cannot be checked on this system; %s not tested\n", name);
  return toolkit::kExitUnavailable;
}

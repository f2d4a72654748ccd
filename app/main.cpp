#include <cstdio>

#include "config/utility_startup.h"

namespace {

constexpr const char* Usage =
    "Usage: VELTRANE [switches] [file name or wildcard]\n"
    "  Processes uploaded files for the board: unpacks, scans, repacks and\n"
    "  updates the file database. This build sets up its configuration\n"
    "  and its companion files; processing comes with the program entry.\n";

}  // namespace

int main() {
  config::UtilityStartup();
  std::printf("Veltrane  3.02\n%s", Usage);
  return 0;
}

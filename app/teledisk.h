#pragma once
// Testing a TeleDisk disk image (.TD0 to .TD9) with the configured checker.
#include <string>
#include <string_view>

namespace app {

// failed is cleared on entry and set when the checker fails or is missing;
// resultPath is path.
void TestTeleDisk(std::string_view path, std::string& resultPath, bool& failed);

}  // namespace app

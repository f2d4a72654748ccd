#pragma once
// Converting, testing and shrinking GIF and JPG pictures with the configured
// tools.
#include <cstdint>
#include <string>
#include <string_view>

namespace app {

// failed is cleared on entry and set by any tool of the chain that fails.
// resultPath is the picture after conversion. Returns the result of the last
// directory change.
uint16_t ProcessImage(std::string_view path, std::string& resultPath, bool& failed);

}  // namespace app

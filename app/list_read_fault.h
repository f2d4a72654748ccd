#pragma once
// A read error in one of the operator's lists (delete list, add list) ends
// the run: the lists decide what goes into the board's files, so going on
// with half a list would process the upload wrongly.
#include <cstdint>
#include <string_view>

namespace app {

// Ends the run through the exit chain as a fatal error: runtime error 100
// (disk read error) with the list's name and the DOS error as the detail.
[[noreturn]] void ListReadFault(std::string_view listName, uint16_t dosError);

}  // namespace app

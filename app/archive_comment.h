#pragma once
// The ARJ or ZIP archive comment from the comment file.
#include <cstdint>
#include <string_view>

namespace app {

// Top level only, when the comment file exists and CommentWhen is due. The
// archive keeps its date and time; stamp and size are the caller's values,
// not changed here. False when no comment was due.
bool AddArchiveComment(std::string_view archive, uint32_t stamp, int64_t size);

}  // namespace app

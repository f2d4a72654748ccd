#pragma once
// Judging and matching archive member names.

#include <string>
#include <string_view>
#include <vector>

#include "frontends/lib/archive_listing.h"

namespace toolkit {

// Why a member name could leave its destination folder (an absolute
// name, a drive, a ".." step with '/' or '\' as separator), or empty when
// the name stays inside.
std::string UnsafeMemberReason(std::string_view name);

// The name with '\' turned into '/'.
std::string SlashName(std::string_view name);

// Names of the non-folder members that match a DOS name or pattern,
// ignoring case and treating '\' and '/' alike, in archive order.
std::vector<std::string> SelectMembers(const std::vector<ArchiveMember>& members, std::string_view spec);

}  // namespace toolkit

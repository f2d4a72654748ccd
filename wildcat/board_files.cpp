/*
 * Puts a board file name after the directory part of MakeWild.Dat's path.
 */
#include "wildcat/board_files.h"

#include "config/config_record.h"
#include "platform/dos_path_text.h"

namespace wildcat {

std::string BoardFile(std::string_view name) {
  return platform::names::DirectoryPrefix(config::Config.MakeWildPath.Text()) + std::string(name);
}

}  // namespace wildcat

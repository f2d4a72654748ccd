/*
 * Builds the node's activity file path from the directory of the configured MakeWild path and the
 * node number.
 */
#include "status/activity_file.h"

#include "config/config_record.h"
#include "platform/dos_path_text.h"
#include "state/node_state.h"

namespace status {

std::string ActivityFileName() {
  std::string name = platform::names::DirectoryPart(config::Config.MakeWildPath.Text());
  if (!name.empty() && name.back() != '\\' && name.back() != ':') name += '\\';
  // Adding 1000 and keeping the last three digits zero-pads the number: node 7 gives 1007 and so
  // ACTIVITY.007.
  const std::string number = std::to_string(state::NodeNumber + 1000);
  return name + "ACTIVITY." + number.substr(number.size() - 3);
}

}  // namespace status

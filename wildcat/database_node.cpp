#include "wildcat/database_node.h"

#include "isam/engine.h"
#include "isam/isam_status.h"
#include "state/node_state.h"
#include "status/log_file.h"
#include "wildcat/makewild_record.h"
#include "wildcat/node_number.h"

namespace wildcat {

namespace {

constexpr size_t SaveModePageBuffers = 32;

}  // namespace

bool StartDatabaseNode() {
  uint16_t node = (MakeWild.HasOption(AutoNodeOption) && MakeWild.DefaultNode == 0) ? AllocateAutoNode()
                                                                                     : GetNodeNumber();
  // Later updates of this run keep the node first taken.
  MakeWild.DefaultNode = static_cast<uint8_t>(node);
  state::SetNodeNumber(node);
  if (node == 0) {
    status::WriteLog("* ERROR: Getting node ID number");
    return false;
  }
  isam::SetIsamNodeNumber(node);
  // In save mode a page pushed out of a full cache during an update must
  // wait for its journal to reach the disk: room for every page one update
  // touches saves those flushes. Otherwise the minimum does.
  const bool saveMode = MakeWild.SaveModeCode == SaveModeOn;
  const size_t buffers = saveMode ? SaveModePageBuffers : isam::MinPageBuffers;
  uint16_t st = isam::StartIsam(MakeWild.NetworkType, !saveMode, 0, buffers);
  // The board's node number stands, whatever the network driver found.
  isam::SetIsamNodeNumber(node);
  isam::TheEngine().nodeNumber = node;
  return st == isam::IsamOk;
}

}  // namespace wildcat

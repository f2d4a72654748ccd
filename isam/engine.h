#pragma once
// The engine's process-wide state: started or not, the open fileblocks, the
// shared page cache, the status of the last public operation and the first
// DOS error met during it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "isam/isam_status.h"
#include "isam/fileblock.h"

#include "isam/page_cache.h"

namespace isam {

constexpr size_t MinPageBuffers = 8;

struct Engine {
  bool started = false;
  std::vector<std::unique_ptr<FileBlock>> openList;  // in opening order
  PageCache cache;
  uint8_t networkType = 0;
  uint16_t requestedNode = 0;  // node number the board gives (SetIsamNodeNumber)
  uint16_t nodeNumber = 0;
  uint16_t maxNodes = 0;
  std::vector<uint8_t> sectionBuffer;  // record transfers; empty until allocated
  uint16_t status = 0;
  uint16_t dosErrorCode = 0;
  uint16_t dosErrorFunction = 0;
  // Called before every write the engine makes to a file (writes, cuts);
  // crash and fault tests count them, and false refuses the write as a full
  // disk does. Empty: every write goes ahead.
  std::function<bool()> beforeWrite;
};

Engine& TheEngine();

// Starts the engine: selects the network driver and allocates page buffers
// of 2436 bytes out of the engine's memory (that of a DOS machine, 640 KB):
// exactly 8 with minimumOnly, else as many as fit (at most bufferLimit),
// always leaving keepFree bytes. Fewer than 8: 10000.
EngineStatus StartIsam(uint8_t networkType, bool minimumOnly, int32_t keepFree,
                   size_t bufferLimit = static_cast<size_t>(-1));
// Closes every open fileblock, frees the buffers, stops the network driver.
EngineStatus StopIsam();
// Node number the board gives, used by the network types other than 0;
// set before StartIsam.
void SetIsamNodeNumber(uint16_t node);

uint16_t IsamStatus();
uint16_t DosErrorCode();
uint16_t DosErrorFunction();

// Page transfers since the engine started, for measurements.
uint64_t PageReads();
uint64_t PageWrites();

// Records the first DOS error of the current operation.
void RecordDosError(uint16_t code, uint16_t function);

}  // namespace isam

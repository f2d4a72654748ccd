/*
 * Holds the single process-wide Engine and the public calls that start it, stop it and report on
 * it. StartIsam picks the node numbering from the network type and sizes the page cache. StopIsam
 * closes the open fileblocks, newest first. The status accessors read fields that each operation
 * updates. RecordDosError keeps only the first DOS error, until StartIsam clears it.
 */
#include "isam/engine.h"

#include <algorithm>

#include "isam/fileblock.h"
#include "isam/isam_status.h"
#include "isam/operation_frame.h"

namespace isam {

namespace {

constexpr int64_t EngineMemory = 655360;  // what a DOS machine leaves a program
constexpr uint16_t MaxNodeNumber = 50;

uint16_t SelectNetwork(Engine& engine, uint8_t networkType) {
  // Type 0 is single-node use: node 0, with no other nodes to notify. Types 1..8 need a requested
  // node in 1..50 and allow nodes up to 50.
  if (networkType == 0) {
    engine.nodeNumber = 0;
    engine.maxNodes = 0;
  } else {
    // Every network type uses the host's region locks with the node number
    // the board gives.
    if (networkType > 8 || engine.requestedNode < 1 || engine.requestedNode > MaxNodeNumber) {
      return IsamNetworkStartFailed;
    }
    engine.nodeNumber = engine.requestedNode;
    engine.maxNodes = MaxNodeNumber;
  }
  engine.networkType = networkType;
  return IsamOk;
}

}  // namespace

Engine& TheEngine() {
  static Engine engine;
  return engine;
}

void SetIsamNodeNumber(uint16_t node) { TheEngine().requestedNode = node; }

EngineStatus StartIsam(uint8_t networkType, bool minimumOnly, int32_t keepFree, size_t bufferLimit) {
  Engine& engine = TheEngine();
  engine.status = IsamOk;
  engine.dosErrorCode = 0;
  engine.dosErrorFunction = 0;
  // The status and DOS error fields were already reset above, so a repeated start reports
  // IsamAlreadyStarted with no stale error. The running engine is left as it is.
  if (engine.started) return engine.status = IsamAlreadyStarted;
  if (uint16_t st = SelectNetwork(engine, networkType); st != IsamOk) return engine.status = st;

  // A negative keepFree counts as 0. For example, keepFree 0 gives 655360 / 2436 = 269 buffers.
  // minimumOnly caps this at 8.
  int64_t spare = EngineMemory - (keepFree > 0 ? keepFree : 0);
  size_t fit = spare > 0 ? static_cast<size_t>(spare / static_cast<int64_t>(PageBufferSize)) : 0;
  size_t buffers = minimumOnly ? std::min(fit, MinPageBuffers) : std::min(fit, bufferLimit);
  if (buffers < MinPageBuffers) return engine.status = IsamTooFewBuffers;
  engine.cache.Allocate(buffers);
  engine.started = true;
  return IsamOk;
}

EngineStatus StopIsam() {
  uint16_t st = BeginEngineOperation();
  Engine& engine = TheEngine();
  if (st != IsamOk) return engine.status = st;
  // The loop ends only as closing removes blocks from openList. Every block is still closed after
  // a failure, but only the first failing status is returned.
  while (!engine.openList.empty()) {
    uint16_t closed = CloseOpenFileBlock(*engine.openList.back(), true);
    if (st == IsamOk) st = closed;
  }
  engine.cache.Release();
  engine.started = false;
  engine.networkType = 0;
  return engine.status = st;
}

uint16_t IsamStatus() { return TheEngine().status; }
uint16_t DosErrorCode() { return TheEngine().dosErrorCode; }
uint16_t DosErrorFunction() { return TheEngine().dosErrorFunction; }
uint64_t PageReads() { return TheEngine().cache.pageReads; }
uint64_t PageWrites() { return TheEngine().cache.pageWrites; }

void RecordDosError(uint16_t code, uint16_t function) {
  Engine& engine = TheEngine();
  // Later errors in the same operation are ignored until dosErrorCode is cleared, as StartIsam
  // does.
  if (engine.dosErrorCode != 0) return;
  engine.dosErrorCode = code;
  engine.dosErrorFunction = function;
}

}  // namespace isam

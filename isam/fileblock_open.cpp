#include <algorithm>
#include <array>
#include <memory>

#include "isam/engine.h"
#include "isam/fileblock.h"
#include "isam/fileblock_headers.h"
#include "isam/isam_status.h"
#include "isam/operation_frame.h"

namespace isam {

namespace {

constexpr size_t MaxNameLength = 192;

// The name with its extension (text after the last '.' not followed by a
// '\') replaced by ext.
std::string WithExtension(std::string_view name, std::string_view ext) {
  size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && name.find('\\', dot) == std::string_view::npos) name = name.substr(0, dot);
  return std::string(name) + "." + std::string(ext);
}

void CloseFiles(FileBlock& fb) {
  fb.index.Close();
  fb.data.Close();
}

uint16_t OpenDataAndIndex(FileBlock& fb, const FileBlockNames& names) {
  fb.data.name = names.data;
  fb.index.name = names.index;
  fb.dialog.name = names.dialog;
  if (uint16_t st = fb.data.Open(fb.readOnly); st != IsamOk) return st;

  std::array<uint8_t, DataHeaderBytes> header{};
  if (uint16_t st = fb.data.ReadAt(0, header); st != IsamOk) return st;
  FileDescriptor data;
  bool marker = false;
  uint8_t keyCount = 0;
  if (uint16_t st = DecodeDataHeader(header, data, keyCount, marker); st != IsamOk) return st;
  fb.keyCount = keyCount;
  fb.desc.assign(static_cast<size_t>(keyCount) + 1, FileDescriptor{});
  fb.desc[0] = data;

  if (keyCount > 0) {
    uint16_t st = fb.index.Open(fb.readOnly);
    if (st == IsamTooManyOpenFiles || st == IsamDriveNotReady) return st;
    if (st != IsamOk) return IsamIndexOpenFailed;
  }
  fb.superPageLength = 0;
  fb.superPagesInUse = 0;
  for (int i = 1; i <= keyCount; ++i) {
    fb.desc[i].base = fb.superPageLength;
    if (uint16_t st = ReadIndexHeader(fb, i); st != IsamOk) return st;
    fb.superPageLength += fb.desc[i].slotLength;
    fb.superPagesInUse = std::max(fb.superPagesInUse, fb.desc[i].used);
    fb.desc[i].path = SearchPath{};
  }
  // A change that never reached its close: the files may be inconsistent.
  if (marker) return IsamIndexOpenFailed;
  return IsamOk;
}

}  // namespace

FileBlockNames SplitFileBlockName(std::string_view name) {
  std::string compact;
  for (char c : name.substr(0, std::min(name.size(), MaxNameLength))) {
    if (c != ' ') compact += c;
  }
  std::string_view all = compact;
  size_t semi = all.find(';');
  std::string_view dataPart = semi == std::string_view::npos ? all : all.substr(0, semi);
  std::string_view indexPart = semi == std::string_view::npos ? all : all.substr(semi + 1);
  return {WithExtension(dataPart, "DAT"), WithExtension(indexPart, "IX"), WithExtension(dataPart, "DIA")};
}

FileBlock* OpenFileBlock(std::string_view name, bool readOnly, bool allReadOnly, bool saveMode, bool shared) {
  Engine& engine = TheEngine();
  if (uint16_t st = BeginEngineOperation(); st != IsamOk) {
    engine.status = st;
    return nullptr;
  }
  if (allReadOnly) readOnly = true;
  if (readOnly) saveMode = false;
  // Multi-node sharing and the save-mode journal both live in the dialog
  // file, which this engine does not keep yet: refuse rather than risk the
  // board's files.
  if ((shared && engine.networkType != 0) || saveMode) {
    engine.status = IsamDialogFileFailed;
    return nullptr;
  }

  auto fb = std::make_unique<FileBlock>();
  fb->readOnly = readOnly;
  fb->saveMode = saveMode;
  if (uint16_t st = OpenDataAndIndex(*fb, SplitFileBlockName(name)); st != IsamOk) {
    CloseFiles(*fb);
    engine.status = st;
    return nullptr;
  }
  fb->modified = false;
  fb->stamp = ValidStamp;
  engine.openList.push_back(std::move(fb));
  return engine.openList.back().get();
}

uint16_t CloseFileBlock(FileBlock* fb) {
  Engine& engine = TheEngine();
  if (uint16_t st = BeginEngineOperation(); st != IsamOk) return engine.status = st;
  if (!IsOpenHandle(fb)) return engine.status = IsamNotOpen;
  return engine.status = CloseOpenFileBlock(*fb, false);
}

uint16_t CloseOpenFileBlock(FileBlock& fb, bool force) {
  Engine& engine = TheEngine();
  uint16_t st = IsamOk;
  if (fb.network == nullptr && !fb.saveMode && !fb.readOnly) {
    st = engine.cache.StoreAll(fb);
    for (int i = 1; st == IsamOk && i <= fb.keyCount; ++i) {
      if (fb.desc[i].headerDirty) st = WriteIndexHeader(fb, i);
    }
    if (st == IsamOk) st = WriteDataHeader(fb);
    if (st != IsamOk && !force) return st;
  }

  engine.cache.Drop(fb);
  uint16_t closed = fb.dialog.Close();
  if (uint16_t c = fb.index.Close(); closed == IsamOk) closed = c;
  if (uint16_t c = fb.data.Close(); closed == IsamOk) closed = c;
  fb.stamp = 0;
  std::erase_if(engine.openList, [&fb](const auto& open) { return open.get() == &fb; });  // frees fb
  if (st == IsamOk && closed != IsamOk) st = IsamCloseFailed;
  return st;
}

}  // namespace isam

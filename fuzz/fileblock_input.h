#pragma once
// The input of the fileblock fuzz target: a flags byte, the lengths of the
// data, index and dialog file (longint each, cut to what the input holds),
// the three files, and then the script of operations run on them.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace fuzz {

// Flags byte.
constexpr uint8_t FlagSaveMode = 0x01;
constexpr uint8_t FlagShared = 0x02;
constexpr uint8_t FlagReadOnly = 0x04;
constexpr uint8_t FlagNoDialog = 0x08;  // no dialog file at all

struct FileBlockInput {
  uint8_t flags = 0;
  std::span<const uint8_t> data, index, dialog, script;
};

inline FileBlockInput SplitFileBlockInput(std::span<const uint8_t> in) {
  FileBlockInput out;
  if (in.empty()) return out;
  out.flags = in[0];
  in = in.subspan(1);
  uint32_t lengths[3] = {0, 0, 0};
  for (uint32_t& length : lengths) {
    for (int b = 0; b < 4 && !in.empty(); ++b) {
      length |= static_cast<uint32_t>(in[0]) << (8 * b);
      in = in.subspan(1);
    }
  }
  std::span<const uint8_t>* files[3] = {&out.data, &out.index, &out.dialog};
  for (int i = 0; i < 3; ++i) {
    size_t n = lengths[i] < in.size() ? lengths[i] : in.size();
    *files[i] = in.first(n);
    in = in.subspan(n);
  }
  out.script = in;
  return out;
}

inline std::vector<uint8_t> JoinFileBlockInput(uint8_t flags, const std::vector<uint8_t>& data,
                                               const std::vector<uint8_t>& index,
                                               const std::vector<uint8_t>& dialog,
                                               const std::vector<uint8_t>& script) {
  std::vector<uint8_t> out{flags};
  for (const auto* file : {&data, &index, &dialog}) {
    auto n = static_cast<uint32_t>(file->size());
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(n >> (8 * b)));
  }
  for (const auto* part : {&data, &index, &dialog, &script}) out.insert(out.end(), part->begin(), part->end());
  return out;
}

}  // namespace fuzz

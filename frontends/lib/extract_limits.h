#pragma once
// How much one extraction may write: VELTRANE_EXTRACT_MAX_BYTES and
// VELTRANE_EXTRACT_MAX_FILES override the defaults.

#include <cstdint>

namespace toolkit {

inline constexpr uint64_t kDefaultExtractMaxBytes = uint64_t{1} << 30;
inline constexpr uint64_t kDefaultExtractMaxFiles = 10000;

struct ExtractLimits {
  uint64_t maxBytes = kDefaultExtractMaxBytes;
  uint64_t maxFiles = kDefaultExtractMaxFiles;
};

ExtractLimits ExtractLimitsFromEnvironment();

}  // namespace toolkit

#pragma once
// How much the virus scanner looks at, set on purpose rather than left to
// the engine's defaults: a file the engine does not scan whole is reported
// as a finding, never passed as clean. VELTRANE_SCAN_MAX_BYTES and
// VELTRANE_SCAN_MAX_FILES override the defaults, which follow the
// extraction limits: the scanner reads whole what an extraction may write,
// also when it finds it still packed inside a member (the packed bytes and
// the unpacked ones both count against the engine's scan size).

#include <cstdint>
#include <string>
#include <vector>

namespace toolkit {

inline constexpr const char* kScanMaxBytesVariable = "VELTRANE_SCAN_MAX_BYTES";
inline constexpr const char* kScanMaxFilesVariable = "VELTRANE_SCAN_MAX_FILES";

// ClamAV scans no file of 2 GiB or more, whatever it is told. A member of a
// container above its file size limit is cut to that size without a word,
// so the file size limit stays above the scan size, whose excess it reports.
inline constexpr uint64_t kScannerLargestFile = (uint64_t{1} << 31) - 1;
inline constexpr uint64_t kScanLargestMaxBytes = kScannerLargestFile - 1;
// Containers inside a file (archives the scanner opens itself), as deep as
// the engine goes by default; deeper counts as not scanned whole.
inline constexpr uint64_t kScanMaxRecursion = 17;

struct ScanLimits {
  uint64_t maxBytes = 0;       // largest file, and most data read out of one file with its contents
  uint64_t maxFiles = 0;       // most files inside one container
  uint64_t maxRecursion = kScanMaxRecursion;
  uint64_t maxMilliseconds = 0;  // scan time of one file
};

ScanLimits ScanLimitsFromEnvironment();

// The clamscan options that set the limits and make every file beyond them
// (or one it cannot open, as an encrypted archive) a finding.
std::vector<std::string> ClamscanLimitOptions(const ScanLimits& limits);

// The text of the finding for a file the scanner did not read whole.
std::string NotScannedWhole(const std::string& why);

}  // namespace toolkit

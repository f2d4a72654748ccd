/*
 * Derives the scanner's limits from the extraction limits and two environment overrides, then
 * turns them into clamscan options. ClamscanLimitOptions passes the scan size, file count,
 * recursion depth and scan time through unchanged. It holds the per-file size ceiling fixed at
 * kScannerLargestFile, so that ceiling always stays above the scan size.
 */
#include "frontends/lib/scan_limits.h"

#include <algorithm>
#include <cstdlib>

#include "platform/environment_override.h"
#include "frontends/lib/extract_limits.h"
#include "frontends/lib/run_tool.h"

namespace toolkit {

ScanLimits ScanLimitsFromEnvironment() {
  const ExtractLimits extraction = ExtractLimitsFromEnvironment();
  ScanLimits limits;
  // Packed plus unpacked bytes are twice the extraction limit; testing against half the cap first
  // keeps the doubling from overflowing. For example, 100 MiB becomes 200 MiB, and anything above
  // kScanLargestMaxBytes / 2 becomes kScanLargestMaxBytes.
  const uint64_t packedAndUnpacked =
      extraction.maxBytes > kScanLargestMaxBytes / 2 ? kScanLargestMaxBytes : 2 * extraction.maxBytes;
  // An override is capped as well, so the scan size never reaches kScannerLargestFile.
  limits.maxBytes = std::min(platform::PositiveNumberFromEnvironment(kScanMaxBytesVariable, packedAndUnpacked), kScanLargestMaxBytes);
  limits.maxFiles = platform::PositiveNumberFromEnvironment(kScanMaxFilesVariable, extraction.maxFiles);
  // A file that takes longer is reported rather than assumed clean; the
  // front-end's time limit for the whole run stays the outer bound.
  limits.maxMilliseconds = static_cast<uint64_t>(DefaultToolSeconds()) * 1000;
  return limits;
}

std::vector<std::string> ClamscanLimitOptions(const ScanLimits& limits) {
  const std::string ceiling = std::to_string(kScannerLargestFile);
  return {
      "--max-filesize=" + ceiling,
      "--max-scansize=" + std::to_string(limits.maxBytes),
      "--pcre-max-filesize=" + ceiling,
      "--max-files=" + std::to_string(limits.maxFiles),
      "--max-recursion=" + std::to_string(limits.maxRecursion),
      "--max-scantime=" + std::to_string(limits.maxMilliseconds),
      "--alert-exceeds-max=yes",
      "--alert-encrypted=yes",
  };
}

std::string NotScannedWhole(const std::string& why) { return "Not scanned whole: " + why; }

}  // namespace toolkit

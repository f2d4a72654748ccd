/*
 * Builds one extraction's byte and file limits, each read from its environment variable with the
 * header's default passed as the fallback.
 */
#include "frontends/lib/extract_limits.h"

#include "platform/environment_override.h"

namespace toolkit {

ExtractLimits ExtractLimitsFromEnvironment() {
  ExtractLimits limits;
  limits.maxBytes = platform::PositiveNumberFromEnvironment("VELTRANE_EXTRACT_MAX_BYTES", kDefaultExtractMaxBytes);
  limits.maxFiles = platform::PositiveNumberFromEnvironment("VELTRANE_EXTRACT_MAX_FILES", kDefaultExtractMaxFiles);
  return limits;
}

}  // namespace toolkit

/*
 * Reads the extraction byte and file-count limits from two environment variables. Each falls back
 * to its default when unset, empty, zero, negative or not wholly a decimal number.
 */
#include "tools/lib/extract_limits.h"

#include <cstdlib>

namespace toolkit {

uint64_t LimitFromEnvironment(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  unsigned long long value = std::strtoull(text, &end, 10);
  // strtoull accepts a leading '-' and wraps it, so the sign is checked apart; "12k" fails through
  // end.
  if (*end != '\0' || value == 0 || text[0] == '-') return fallback;
  return value;
}

ExtractLimits ExtractLimitsFromEnvironment() {
  ExtractLimits limits;
  limits.maxBytes = LimitFromEnvironment("VELTRANE_EXTRACT_MAX_BYTES", kDefaultExtractMaxBytes);
  limits.maxFiles = LimitFromEnvironment("VELTRANE_EXTRACT_MAX_FILES", kDefaultExtractMaxFiles);
  return limits;
}

}  // namespace toolkit

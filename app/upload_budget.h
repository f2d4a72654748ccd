#pragma once
// One budget for everything the extractions of one upload write, over every
// nesting level: sibling archives that each stay within the per-archive
// limits cannot together fill the work drive. VELTRANE_UPLOAD_MAX_BYTES and
// VELTRANE_UPLOAD_MAX_FILES set it for an upload; the per-archive limits
// the front-ends keep (VELTRANE_EXTRACT_MAX_BYTES, VELTRANE_EXTRACT_MAX_FILES)
// are handed to each extraction no larger than what is left of it.
#include <cstdint>
#include <string>
#include <string_view>

namespace app {

inline constexpr uint64_t DefaultUploadMaxBytes = uint64_t{2} << 30;
inline constexpr uint64_t DefaultUploadMaxFiles = 20000;
// The front-ends' own defaults, as they apply them when nothing is set.
inline constexpr uint64_t DefaultExtractMaxBytes = uint64_t{1} << 30;
inline constexpr uint64_t DefaultExtractMaxFiles = 10000;

inline constexpr const char* UploadMaxBytesVariable = "VELTRANE_UPLOAD_MAX_BYTES";
inline constexpr const char* UploadMaxFilesVariable = "VELTRANE_UPLOAD_MAX_FILES";
inline constexpr const char* ExtractMaxBytesVariable = "VELTRANE_EXTRACT_MAX_BYTES";
inline constexpr const char* ExtractMaxFilesVariable = "VELTRANE_EXTRACT_MAX_FILES";

struct UploadBudget {
  uint64_t maxBytes = DefaultUploadMaxBytes;
  uint64_t maxFiles = DefaultUploadMaxFiles;
  uint64_t usedBytes = 0;
  uint64_t usedFiles = 0;
  bool exceeded = false;  // the upload fails whatever its later steps report
};

// The budget of the upload in progress.
inline UploadBudget Budget;

// A fresh budget for a top-level file, its size from the environment.
void StartUploadBudget();

// What one extraction may write: the per-archive limits, lowered to what
// is left of the budget (lowered tells that it was).
struct ExtractionAllowance {
  uint64_t bytes = 0;
  uint64_t files = 0;
  bool lowered = false;
};
ExtractionAllowance AllowanceForExtraction();

// Nothing is left to unpack into.
bool BudgetSpent();

// Charges the plain files under the work directory (every level) to the
// budget. False, with the budget marked exceeded, once it is passed.
bool ChargeExtraction(std::string_view workDir);

// "NAME NOT Unpacked: upload unpacks to more than N bytes or M files!"
std::string BudgetExceededText(std::string_view fileName);

}  // namespace app

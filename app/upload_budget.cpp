/*
 * Keeps one byte and file budget across every extraction of an upload. StartUploadBudget resets it
 * from the environment. AllowanceForExtraction caps each extraction's per-archive limits at what
 * is left. ChargeExtraction then measures what the extraction wrote and adds it to the budget, so
 * extractions are charged one after another against the shared Budget.
 */
#include "app/upload_budget.h"

#include <algorithm>
#include <vector>

#include "platform/dos_fs.h"
#include "platform/environment_override.h"

namespace app {

namespace {

// Saturates at zero, so usage past the maximum cannot wrap: max 100 and used 130 give 0.
uint64_t Left(uint64_t max, uint64_t used) { return used >= max ? 0 : max - used; }

struct TreeSize {
  uint64_t bytes = 0;
  uint64_t files = 0;
};

// Walks the tree with a list of its own, so a deep tree cannot exhaust the
// call stack.
TreeSize MeasureTree(std::string_view root) {
  TreeSize size;
  std::vector<std::string> pending{std::string(root)};
  std::vector<platform::DirEntry> entries;
  while (!pending.empty()) {
    const std::string dir = pending.back();
    pending.pop_back();
    entries.clear();
    (void)platform::FindFiles(dir + "\\*.*", platform::AttrAnyFile, entries);
    for (const platform::DirEntry& e : entries) {
      // Volume labels are neither files nor folders and are not counted.
      if ((e.attr & platform::AttrVolumeId) != 0) continue;
      if ((e.attr & platform::AttrDirectory) != 0) {
        // Folders are queued and only the files inside them add to the size.
        pending.push_back(dir + "\\" + e.name);
        continue;
      }
      ++size.files;
      // A negative size counts as zero rather than shrinking the total.
      size.bytes += static_cast<uint64_t>(std::max<int64_t>(e.size, 0));
    }
  }
  return size;
}

}  // namespace

void StartUploadBudget() {
  // Clears the used counts and the exceeded flag left by the previous upload before the limits are
  // read.
  Budget = UploadBudget{};
  Budget.maxBytes = platform::PositiveNumberFromEnvironment(UploadMaxBytesVariable, DefaultUploadMaxBytes);
  Budget.maxFiles = platform::PositiveNumberFromEnvironment(UploadMaxFilesVariable, DefaultUploadMaxFiles);
}

ExtractionAllowance AllowanceForExtraction() {
  ExtractionAllowance allowance;
  const uint64_t perArchiveBytes = platform::PositiveNumberFromEnvironment(ExtractMaxBytesVariable, DefaultExtractMaxBytes);
  const uint64_t perArchiveFiles = platform::PositiveNumberFromEnvironment(ExtractMaxFilesVariable, DefaultExtractMaxFiles);
  const uint64_t bytesLeft = Left(Budget.maxBytes, Budget.usedBytes);
  const uint64_t filesLeft = Left(Budget.maxFiles, Budget.usedFiles);
  allowance.bytes = std::min(perArchiveBytes, bytesLeft);
  allowance.files = std::min(perArchiveFiles, filesLeft);
  // For example, with a 1 GiB per-archive limit, a 2 GiB budget and 1.5 GiB used, 0.5 GiB is left.
  // The allowance is then 0.5 GiB and lowered is true.
  allowance.lowered = bytesLeft < perArchiveBytes || filesLeft < perArchiveFiles;
  return allowance;
}

bool BudgetSpent() {
  // This is true as soon as a count reaches its maximum. ChargeExtraction marks the budget
  // exceeded only when a count goes past it.
  return Budget.exceeded || Budget.usedBytes >= Budget.maxBytes || Budget.usedFiles >= Budget.maxFiles;
}

bool ChargeExtraction(std::string_view workDir) {
  const TreeSize written = MeasureTree(workDir);
  Budget.usedBytes += written.bytes;
  Budget.usedFiles += written.files;
  // Once set, exceeded stays set until StartUploadBudget, even if later charges are small.
  if (Budget.usedBytes > Budget.maxBytes || Budget.usedFiles > Budget.maxFiles) Budget.exceeded = true;
  return !Budget.exceeded;
}

std::string BudgetExceededText(std::string_view fileName) {
  return std::string(fileName) + " NOT Unpacked: upload unpacks to more than " + std::to_string(Budget.maxBytes) +
         " bytes or " + std::to_string(Budget.maxFiles) + " files!";
}

}  // namespace app

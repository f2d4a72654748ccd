#pragma once
// The Linux virus scanner behind the scanner front-end: clamdscan when a
// clamd answers, else clamscan with the system's signature database, or
// with the project's own small signature file where the system has none.

#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

// Environment variable naming a signature file to use instead of any other.
inline constexpr const char* kSignaturesVariable = "VELTRANE_SIGNATURES";
// The project's own signature file, installed beside the front-ends.
inline constexpr const char* kOwnSignatureFile = "SCAN.NDB";

struct ScanEngine {
  std::vector<std::string> command;  // argv before the file names
  std::string description;           // for the front-end's output
};

// Picks the scanner and its signatures. False with a message when there is
// no scanner or no signature database at all.
bool ChooseScanEngine(ScanEngine& engine, std::string& error);

enum class ScanVerdict { Clean, Found, Failed };

struct ScanFinding {
  std::string path;
  std::string signature;
};

// Scans the files (absolute paths) in batches; every finding is added to
// findings. Found wins over Failed: a virus is reported even when another
// file could not be read. error says what went wrong when Failed.
ScanVerdict RunScanEngine(const ScanEngine& engine, const std::vector<std::string>& files,
                          std::vector<ScanFinding>& findings, std::string& error);

// Reads the "PATH: NAME FOUND" lines of the scanner's output. The known
// file names are matched first, so a name holding ": " stays whole.
std::vector<ScanFinding> ParseScannerFindings(std::string_view output,
                                              const std::vector<std::string>& files);

}  // namespace toolkit

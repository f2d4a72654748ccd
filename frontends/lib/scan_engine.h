#pragma once
// The Linux virus scanner behind the scanner front-end: clamdscan when a
// clamd answers, else clamscan with the system's signature database, or
// with the project's own small signature file where the system has none.

#include <string>
#include <string_view>
#include <vector>

#include "frontends/lib/scan_limits.h"

namespace toolkit {

// Environment variable naming a signature file to use instead of any other.
inline constexpr const char* kSignaturesVariable = "VELTRANE_SIGNATURES";
// The project's own signature file, installed beside the front-ends.
inline constexpr const char* kOwnSignatureFile = "SCAN.NDB";

// The configuration clamdscan reads to find clamd, and the one clamd reads.
inline constexpr const char* kClamdConfigFile = "/etc/clamav/clamd.conf";

struct ScanEngine {
  std::vector<std::string> command;  // argv before the file names
  std::string description;           // for the front-end's output
  ScanLimits limits;                 // files larger than limits.maxBytes are not handed over
};

// Picks the scanner and its signatures. False with a message when there is
// no scanner or no signature database at all. clamd is used only when its
// configuration makes it report what it skips; clamscan gets our limits.
bool ChooseScanEngine(ScanEngine& engine, std::string& error);

// True when a clamd configuration's text makes the daemon report a file
// beyond its limits (AlertExceedsMax on) rather than pass it as clean.
bool ClamdReportsSkippedFiles(std::string_view configText);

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

// Reads the "PATH: NAME FOUND" lines of the scanner's output, and every
// other line it gives about one of the files ("PATH: REASON ERROR",
// "WARNING: PATH: REASON"): such a file was not scanned whole and becomes a
// finding too, as does an engine warning that it cut a scan short without
// naming the file (a finding with an empty path). The known file names are
// matched first, so a name holding ": " stays whole.
std::vector<ScanFinding> ParseScannerFindings(std::string_view output,
                                              const std::vector<std::string>& files);

}  // namespace toolkit

/*
 * Picks a virus-scanner command and runs it over uploaded files, turning its output into findings.
 * ChooseScanEngine tries, in order, a signature file named in the environment, then the system
 * database, then a signature file beside the executable. For the system database it uses clamdscan
 * when clamd answers a ping, else clamscan. RunScanEngine hands the file names to that command in
 * batches through RunTool, collects stdout and reads the FOUND lines with ParseScannerFindings.
 * Exit code 1 marks a find; any other nonzero result marks a failure.
 */
#include "tools/lib/scan_engine.h"

#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <strings.h>

#include "tools/lib/run_tool.h"

namespace toolkit {
namespace {

// Where Debian's freshclam keeps the signature database.
constexpr const char* kSystemDatabaseDir = "/var/lib/clamav";
// Bytes of file names handed to one scanner run.
constexpr size_t kBatchBytes = 64 * 1024;

// The size check comes first, so substr never starts before the text.
bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Any one entry ending in .cvd, .cld or .cud counts as a database; the match is case-sensitive and
// the contents are not checked.
bool SystemDatabasePresent() {
  DIR* d = opendir(kSystemDatabaseDir);
  if (d == nullptr) return false;
  bool found = false;
  while (dirent* e = readdir(d)) {
    std::string_view name = e->d_name;
    if (EndsWith(name, ".cvd") || EndsWith(name, ".cld") || EndsWith(name, ".cud")) {
      found = true;
      break;
    }
  }
  closedir(d);
  return found;
}

std::string OwnFolder() {
  char buf[4096];
  // readlink adds no terminator, so the returned length n is used; on failure the current folder
  // "." stands in.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string path(buf, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  // "/opt/x/tool" gives "/opt/x", while "/tool" has its slash at 0 and gives "/" rather than an
  // empty string.
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The own signature file beside the executable, its name matched ignoring
// case as everything the board sees.
std::string FindOwnSignatures() {
  std::string folder = OwnFolder();
  DIR* d = opendir(folder.c_str());
  if (d == nullptr) return {};
  std::string found;
  while (dirent* e = readdir(d)) {
    // When several names differ only in case, the first in directory order wins.
    if (strcasecmp(e->d_name, kOwnSignatureFile) == 0) {
      found = folder + "/" + e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

// Without the clamdscan client, false comes back without running anything. The ping has a
// 10-second limit and discards its output, and only exit code 0 counts as an answer.
bool ClamdAnswers() {
  if (!ToolAvailable("clamdscan")) return false;
  ToolOptions options;
  options.quiet = true;
  options.timeLimitSeconds = 10;
  return RunTool({"clamdscan", "--ping", "1"}, options) == 0;
}

std::vector<std::string> ClamscanWith(const std::string& signatures) {
  // --no-summary and --infected keep stdout to the FOUND lines the parser reads; "-d" is added
  // only for a named file.
  std::vector<std::string> command{"clamscan", "--no-summary", "--infected"};
  if (!signatures.empty()) {
    command.push_back("-d");
    command.push_back(signatures);
  }
  return command;
}

}  // namespace

bool ChooseScanEngine(ScanEngine& engine, std::string& error) {
  // The engine is cleared first, so it is empty whenever false is returned.
  engine = ScanEngine{};
  const char* chosen = std::getenv(kSignaturesVariable);
  if (chosen != nullptr && *chosen != '\0') {
    struct stat st;
    // Only a regular file is accepted. A wrong name is an error; there is no fallback to the other
    // sources.
    if (stat(chosen, &st) != 0 || !S_ISREG(st.st_mode)) {
      error = std::string("signature file ") + chosen + " not found";
      return false;
    }
    engine.command = ClamscanWith(chosen);
    engine.description = std::string("clamscan with signatures ") + chosen;
  } else if (SystemDatabasePresent()) {
    if (ClamdAnswers()) {
      // clamd reads the files through the descriptors we pass, whatever
      // the permissions of the upload folder.
      engine.command = {"clamdscan", "--fdpass", "--no-summary", "--infected"};
      engine.description = "clamdscan with the system's signatures";
      // Returning here skips the clamscan check below, so a machine with only clamdscan still
      // qualifies.
      return true;
    }
    engine.command = ClamscanWith("");
    engine.description = "clamscan with the system's signatures";
  } else {
    std::string own = FindOwnSignatures();
    if (own.empty()) {
      error = std::string("no signature database: neither ") + kSystemDatabaseDir + " nor " +
              kOwnSignatureFile + " beside this program";
      return false;
    }
    engine.command = ClamscanWith(own);
    engine.description = "clamscan with signatures " + own;
  }
  // Checked once after the choice, so every clamscan branch fails the same way when the program is
  // absent.
  if (!ToolAvailable("clamscan")) {
    error = "clamscan not found";
    return false;
  }
  return true;
}

std::vector<ScanFinding> ParseScannerFindings(std::string_view output,
                                              const std::vector<std::string>& files) {
  std::vector<ScanFinding> findings;
  constexpr std::string_view kFound = " FOUND";
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string_view::npos) end = output.size();
    std::string_view line = output.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Lines without the " FOUND" ending, such as error or OK lines, are skipped.
    if (!EndsWith(line, kFound)) continue;
    std::string_view body = line.substr(0, line.size() - kFound.size());
    ScanFinding finding;
    size_t best = 0;
    // The longest known name followed by ": " wins. With files "a" and "a: b", the line "a: b: Sig
    // FOUND" gives path "a: b" and signature "Sig".
    for (const std::string& file : files) {
      if (file.size() > best && body.size() > file.size() + 1 && body.substr(0, file.size()) == file &&
          body.substr(file.size(), 2) == ": ") {
        best = file.size();
      }
    }
    if (best > 0) {
      finding.path = std::string(body.substr(0, best));
      finding.signature = std::string(body.substr(best + 2));
    } else if (size_t colon = body.rfind(": "); colon != std::string_view::npos) {
      finding.path = std::string(body.substr(0, colon));
      finding.signature = std::string(body.substr(colon + 2));
    } else {
      finding.path = std::string(body);
    }
    findings.push_back(std::move(finding));
  }
  return findings;
}

ScanVerdict RunScanEngine(const ScanEngine& engine, const std::vector<std::string>& files,
                          std::vector<ScanFinding>& findings, std::string& error) {
  if (files.empty()) {
    // Nothing to scan still proves the signatures load: an empty file
    // stands in, so a broken database is never taken for a clean upload.
    const char* tmp = std::getenv("TMPDIR");
    std::string probe = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/vtscanXXXXXX";
    int fd = mkstemp(probe.data());
    if (fd < 0) {
      error = "cannot make a file in " + probe.substr(0, probe.rfind('/'));
      return ScanVerdict::Failed;
    }
    close(fd);
    // The recursive call has one file, so it cannot recurse again.
    ScanVerdict verdict = RunScanEngine(engine, {probe}, findings, error);
    unlink(probe.c_str());
    // The probe is an empty file, so only whether the scan failed matters. The caller's whole
    // findings vector is cleared, and Found becomes Clean.
    findings.clear();
    return verdict == ScanVerdict::Failed ? verdict : ScanVerdict::Clean;
  }
  bool found = false;
  bool failed = false;
  size_t next = 0;
  while (next < files.size()) {
    std::vector<std::string> argv = engine.command;
    // "--" stops a file name that starts with '-' from being read as an option.
    argv.push_back("--");
    std::vector<std::string> batch;
    size_t bytes = 0;
    // A batch always takes at least one name. Each name counts its length plus one. With 1000-byte
    // names, 65 fit: 65065 + 1000 reaches 65536.
    while (next < files.size() && (batch.empty() || bytes + files[next].size() < kBatchBytes)) {
      bytes += files[next].size() + 1;
      batch.push_back(files[next++]);
    }
    argv.insert(argv.end(), batch.begin(), batch.end());
    std::string output;
    ToolOptions options;
    options.output = &output;
    int code = RunTool(argv, options);
    std::vector<ScanFinding> batchFindings = ParseScannerFindings(output, batch);
    for (ScanFinding& f : batchFindings) findings.push_back(std::move(f));
    // Later batches still run after a failure, and error keeps the text of the last failed batch.
    if (code == 1) {
      found = true;
      // An empty finding keeps the vector non-empty when the scanner reported a find but no line
      // could be read.
      if (batchFindings.empty()) findings.push_back({"", ""});  // named nowhere, still a virus
    } else if (code != 0) {
      failed = true;
      error = engine.command[0] + ": " + ToolResultText(code);
    }
  }
  if (found) return ScanVerdict::Found;
  return failed ? ScanVerdict::Failed : ScanVerdict::Clean;
}

}  // namespace toolkit

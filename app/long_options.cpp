/*
 * Answers --help and --version before anything else runs. Both print the product name and version
 * on standard output, --help adds the fixed usage text, and either gives exit code 0. Parameters
 * are scanned in order, so the first long option found decides.
 */
#include "app/long_options.h"

#include <cstdio>
#include <string_view>

#include "status/version.h"

namespace app {

namespace {

// Written out with fwrite, so the text is not taken as a printf format.
constexpr std::string_view UsageText =
    "usage: veltrane [switches] [file name or wildcard]\n"
    "       veltrane --help | --version\n"
    "\n"
    "Processes uploads of the board: unpacks, scans, strips, repacks, tells the\n"
    "board which failed (SCANFILE.BAD) and rewrites their database records.\n"
    "The file name or wildcard is a DOS path (C:\\BBS\\UPLOADS\\*.ZIP) or a host\n"
    "path; switches begin with - or /, ignore case and hold for this run only:\n"
    "\n"
    "  -Adays        reject files older than that    -Q          no bells\n"
    "  -B / -B-      caller display off / on         -Rfolder    move failed files\n"
    "  -Cext         repack format (-CNONE: none)    -S          also subfolders\n"
    "  -D / -D-      selective scan on / off         -Tx[W]      archive time stamp\n"
    "  -E / -E-      compress non-archives           -VON/-VOFF  virus scan\n"
    "  -F            event run over VELTRANE.LST     -Wdrive     work drive\n"
    "  -Ffile        use that file list              -X / -X-    leave excluded\n"
    "  -Gx           image work (L T 2 J)            -Y[W|R]     descriptions\n"
    "  -Jfile        delete list                     -Zfile      archive comment\n"
    "  -KH / -KS     caller line flow control        -Lfile      log file (-L: none)\n"
    "  -Mminutes     minute timer (exit code 20)     -Nnode      node number\n"
    "\n"
    "VELTRANE_DRIVES maps DOS drives to host folders, as the board's emulator\n"
    "does: 'C=/srv/bbs/c;W=/var/tmp/veltrane'. README.md tells the rest.\n";

void PrintVersion() {
  // The precision passes each string_view's length, since a string_view need not end in a null.
  std::printf("%.*s%.*s\n", static_cast<int>(status::ProductName.size()), status::ProductName.data(),
              static_cast<int>(status::VersionText.size()), status::VersionText.data());
}

}  // namespace

std::optional<int> AnswerLongOption(const std::vector<std::string>& parameters) {
  // Compared exactly and at any position, so --HELP or -help do not match.
  for (const std::string& parameter : parameters) {
    if (parameter == "--help") {
      PrintVersion();
      std::fwrite(UsageText.data(), 1, UsageText.size(), stdout);
      return 0;
    }
    if (parameter == "--version") {
      PrintVersion();
      return 0;
    }
  }
  // No long option: the caller goes on to the normal run.
  return std::nullopt;
}

}  // namespace app

// The scanner's report file: any text, any length, any line ends.
#include <cstdint>
#include <filesystem>

#include "config/config_record.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_folder.h"
#include "status/scan_report.h"
#include "status/status_screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Folder();
  fuzz::WriteHostFile("SCAN.RPT", data, size);
  config::Config.ScanCommand.Program = "SCAN.EXE";
  config::Config.MakeWildPath = "C:\\WC\\MakeWild.Dat";
  std::filesystem::create_directories(fuzz::Folder() / "WC");
  status::ReadScanReport("C:\\SCAN.RPT");
  FUZZ_CHECK(status::LastStatusText.size() <= 40);
  // The findings went to the node's activity file; start each input afresh.
  std::filesystem::remove(fuzz::Folder() / "WC" / "ACTIVITY.000");
  return 0;
}

// AUTONODE.DAT: a file of any bytes and length. A node is taken and given
// back; the file keeps its length, and the node taken is a byte of it.
#include <cstdint>
#include <filesystem>

#include "config/config_record.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_folder.h"
#include "state/run_state.h"
#include "wildcat/node_number.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Folder();
  fuzz::WriteHostFile("WC/AUTONODE.DAT", data, size);
  config::Config.MakeWildPath = "C:\\WC\\MakeWild.Dat";
  state::ResetRunValues();

  const uint16_t node = wildcat::AllocateAutoNode();
  FUZZ_CHECK(node <= size);
  FUZZ_CHECK(node != 0 || size == 0 || size > UINT16_MAX);
  wildcat::ReleaseAutoNode(node);
  // A node past the end is never written.
  wildcat::ReleaseAutoNode(static_cast<uint16_t>(size + 1));
  FUZZ_CHECK(std::filesystem::file_size(fuzz::Folder() / "WC/AUTONODE.DAT") == size);
  return 0;
}

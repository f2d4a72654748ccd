// MakeWild.Dat: the board's configuration, decoded from any bytes and read
// from a file of any length. The first byte chooses the file's length (a
// cut-off file, or one of the full record and more).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "config/config_record.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_folder.h"
#include "platform/dos_fs.h"
#include "state/node_state.h"
#include "state/run_state.h"
#include "wildcat/makewild_reader.h"
#include "wildcat/makewild_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Folder();
  if (size == 0) return 0;
  const bool cut = (data[0] & 1) != 0;
  ++data;
  --size;

  std::vector<uint8_t> record(std::max(size, wildcat::MakeWildRecordSize), 0);
  std::copy_n(data, size, record.begin());
  const wildcat::MakeWildRecord decoded = wildcat::DecodeMakeWild(record);
  (void)decoded.BbsName.Text();
  (void)decoded.DatabaseDir.Text();

  // Written back, the record is the same byte for byte.
  std::vector<uint8_t> copy = record;
  wildcat::EncodeMakeWild(decoded, copy);
  FUZZ_CHECK(copy == record);
  const wildcat::MakeWildRecord again = wildcat::DecodeMakeWild(copy);
  FUZZ_CHECK(again.DatabaseDir.Text() == decoded.DatabaseDir.Text() && again.WildcatOptions == decoded.WildcatOptions);

  // The file as the start of a run finds it.
  fuzz::ClearFolder();
  fuzz::WriteHostFile("WC/MakeWild.Dat", record.data(), cut ? size : record.size());
  (void)platform::ChangeDirectory("C:\\WC");
  state::ClearRunState(state::AllBits);
  wildcat::MakeWild = {};
  wildcat::ReadMakeWild();
  FUZZ_CHECK(!state::HasState(state::WildcatConfigLoaded) || state::BbsName.size() <= 30);
  wildcat::CloseMakeWild();
  return 0;
}

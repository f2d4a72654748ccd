// The board's file database whose data, index and dialog file come from the
// input (laid out as for the fileblock target; the flags and the script are
// not used): checked, then rebuilt. A database the check calls sound opens
// in the engine and every record its first index names reads whole; a
// rebuild that ends is structurally sound and keeps the records it counted.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fileblock_input.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_folder.h"
#include "isam/fileblock_reader.h"
#include "isam/isam.h"
#include "wildcat/file_database_check.h"
#include "wildcat/file_database_rebuild.h"
#include "wildcat/file_record.h"

namespace {

constexpr const char* Name = "C:\\WC\\ALLFILES";

// Every record key 1 names reads in the engine, as the update reads it.
void ExpectReadable() {
  isam::FileBlockReader reader;
  FUZZ_CHECK(reader.Open(Name) == isam::IsamOk);
  std::vector<isam::IndexEntry> entries;
  FUZZ_CHECK(reader.ListEntries(1, entries) == isam::IsamOk);
  reader.Close();
  FUZZ_CHECK(isam::StartIsam(0, true, 0) == isam::IsamOk);
  isam::FileBlock* fb = isam::OpenFileBlock(Name, true, true, false, false);
  FUZZ_CHECK(fb != nullptr);
  FUZZ_CHECK(isam::AllocateSectionBuffer());
  std::vector<uint8_t> buffer(wildcat::MaxFileRecordSize);
  for (const isam::IndexEntry& e : entries) {
    size_t got = 0;
    FUZZ_CHECK(isam::ReadVarRecord(fb, e.ref, buffer, got) == isam::IsamOk);
    FUZZ_CHECK(got >= wildcat::FileRecordFixedSize);
  }
  isam::FreeSectionBuffer();
  (void)isam::CloseFileBlock(fb);
  (void)isam::StopIsam();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* raw, size_t size) {
  fuzz::Folder();
  const fuzz::FileBlockInput in = fuzz::SplitFileBlockInput({raw, size});
  fuzz::ClearFolder();
  fuzz::WriteHostFile("WC/ALLFILES.DAT", in.data.data(), in.data.size());
  fuzz::WriteHostFile("WC/ALLFILES.IX", in.index.data(), in.index.size());
  if ((in.flags & fuzz::FlagNoDialog) == 0) fuzz::WriteHostFile("WC/ALLFILES.DIA", in.dialog.data(), in.dialog.size());

  const wildcat::FileDatabaseReport before = wildcat::CheckFileDatabase(Name);
  if (before.faults.empty()) ExpectReadable();

  const wildcat::RebuildReport rebuilt = wildcat::RebuildFileDatabase(Name);
  if (rebuilt.done) {
    const wildcat::FileDatabaseReport after = wildcat::CheckFileDatabase(Name);
    for (const std::string& f : after.structure.faults) std::fprintf(stderr, "fault: %s\n", f.c_str());
    FUZZ_CHECK(after.structure.faults.empty());
    FUZZ_CHECK(after.records == rebuilt.recordsKept);
    if (before.faults.empty()) FUZZ_CHECK(after.faults.empty() && after.records == before.records);
  }
  return 0;
}

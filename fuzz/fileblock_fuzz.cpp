// A fileblock whose data, index and dialog file come from the input: opened
// (alone or shared, in save mode or not), searched, read, changed and closed
// by a script from the input, then checked. A fileblock the checker found
// sound before must still be sound after the script.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fileblock_input.h"
#include "fuzz/fuzz_folder.h"
#include "isam/isam.h"
#include "isam/fileblock_check.h"

namespace {

constexpr int MaxOperations = 48;
constexpr uint8_t LastAddedRef = 0xEF;  // as a reference: the slot added last

class Script {
 public:
  explicit Script(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool More() const { return pos_ < bytes_.size(); }
  uint8_t Byte() { return pos_ < bytes_.size() ? bytes_[pos_++] : 0; }
  // Mostly small references, the slot this script added last, or anything.
  int32_t Ref() {
    uint8_t b = Byte();
    if (b == LastAddedRef) return lastAdded;
    if (b < 0xF0) return b;
    int32_t r = 0;
    for (int i = 0; i < 4; ++i) r |= static_cast<int32_t>(static_cast<uint32_t>(Byte()) << (8 * i));
    return r;
  }
  std::string Text(size_t longest) {
    size_t n = std::min<size_t>(Byte(), longest);
    std::string t;
    for (size_t i = 0; i < n; ++i) t.push_back(static_cast<char>(Byte()));
    return t;
  }
  std::vector<uint8_t> Bytes(size_t longest) {
    size_t n = std::min<size_t>(static_cast<size_t>(Byte()) * 8, longest);
    uint8_t fill = Byte();
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(fill + i);
    return v;
  }

  int32_t lastAdded = 0;

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

// FUZZ_TRACE=1 lists the operations and their statuses (replaying a finding).
bool Trace() {
  static const bool on = std::getenv("FUZZ_TRACE") != nullptr;
  return on;
}

// Faults of the structure itself. An index entry may name any reference:
// what it names is the caller's business, not the engine's.
std::vector<std::string> StructureFaults(const isam::CheckReport& report) {
  std::vector<std::string> faults;
  for (const std::string& f : report.faults)
    if (f.find(" refers to ") == std::string::npos) faults.push_back(f);
  return faults;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* raw, size_t size) {
  fuzz::Folder();
  const fuzz::FileBlockInput in = fuzz::SplitFileBlockInput({raw, size});
  fuzz::ClearFolder();
  fuzz::WriteHostFile("FB/F.DAT", in.data.data(), in.data.size());
  fuzz::WriteHostFile("FB/F.IX", in.index.data(), in.index.size());
  if ((in.flags & fuzz::FlagNoDialog) == 0) fuzz::WriteHostFile("FB/F.DIA", in.dialog.data(), in.dialog.size());
  const std::string name = "C:\\FB\\F";

  const bool soundBefore = isam::CheckFileBlock(name).faults.empty();
  const bool shared = (in.flags & fuzz::FlagShared) != 0;
  const bool readOnly = (in.flags & fuzz::FlagReadOnly) != 0;
  isam::SetIsamNodeNumber(1);
  FUZZ_CHECK(isam::StartIsam(shared ? 1 : 0, true, 0) == isam::IsamOk);
  isam::AllocateSectionBuffer();

  // The property holds for scripts that use the engine as its callers do:
  // slots are written, freed and given records only when this script added
  // them, and a slot holding a record is not overwritten as a plain slot.
  // Other scripts still run, for crashes, hangs and leaks.
  bool checked = true;
  bool changed = false;
  isam::FileBlock* fb = isam::OpenFileBlock(name, readOnly, false, (in.flags & fuzz::FlagSaveMode) != 0, shared);
  if (fb != nullptr) {
    const int keys = fb->keyCount;
    const int32_t slot = isam::SlotLength(fb);
    std::set<int32_t> added;    // slots this script added and did not free
    std::set<int32_t> records;  // of those, the ones holding a record chain
    auto own = [&](int32_t ref, bool plainWrite) {
      if (added.count(ref) == 0 || (plainWrite && records.count(ref) != 0)) checked = false;
    };
    Script s(in.script);
    std::vector<uint8_t> buffer(static_cast<size_t>(std::max(slot, 1)) + 600);
    for (int n = 0; n < MaxOperations && s.More(); ++n) {
      const uint8_t op = s.Byte();
      const int index = s.Byte() % (keys + 2);  // one past either end too
      uint16_t st = isam::IsamOk;
      int32_t ref = 0;
      size_t got = 0;
      switch (op % 12) {
        case 0: st = isam::SearchKey(fb, index, s.Text(40), ref); break;
        case 1: ref = s.Ref(); st = isam::ReadSlot(fb, ref, buffer); break;
        case 2: ref = s.Ref(); st = isam::ReadVarRecord(fb, ref, buffer, got); break;
        case 3:
          ref = s.Ref();
          own(ref, true);
          st = isam::WriteSlot(fb, ref, s.Bytes(static_cast<size_t>(slot)));
          changed = true;
          break;
        case 4:
          st = isam::AddSlot(fb, s.Bytes(static_cast<size_t>(slot)), ref);
          if (st == isam::IsamOk) {
            added.insert(ref);
            s.lastAdded = ref;
          }
          changed = true;
          break;
        case 5:
          ref = s.Ref();
          own(ref, false);
          st = isam::FreeSlot(fb, ref);
          if (st == isam::IsamOk) {
            added.erase(ref);
            if (records.erase(ref) != 0) checked = false;  // its chain is lost, not freed
          }
          changed = true;
          break;
        case 6: ref = s.Ref(); st = isam::InsertKey(fb, index, ref, s.Text(40)); changed = true; break;
        case 7: ref = s.Ref(); st = isam::RemoveKey(fb, index, ref, s.Text(40)); changed = true; break;
        case 8:
          ref = s.Ref();
          own(ref, false);
          st = isam::WriteVarRecord(fb, ref, s.Bytes(1800));
          if (st == isam::IsamOk) records.insert(ref);
          changed = true;
          break;
        case 9: st = isam::WriteLockFileBlock(fb); break;
        case 10: st = isam::UnlockFileBlock(fb); break;
        default:
          ref = s.Ref();
          st = (s.Byte() & 1) ? isam::LockRecord(fb, ref) : isam::UnlockRecord(fb, ref);
          break;
      }
      if (Trace()) std::fprintf(stderr, "op %d index %d ref %d: %u\n", op % 12, index, ref, st);
      // Damage the checker does not look for (record chains) ends the claim.
      if (st == isam::IsamStructureDamaged || st == isam::IsamFreeChainDamaged || st == isam::IsamJournalFailed)
        checked = false;
    }
    if (isam::CloseFileBlock(fb) != isam::IsamOk) checked = false;
  }
  isam::FreeSectionBuffer();
  (void)isam::StopIsam();

  if (soundBefore && fb != nullptr && checked && changed) {
    const std::vector<std::string> faults = StructureFaults(isam::CheckFileBlock(name));
    for (const std::string& f : faults) std::fprintf(stderr, "fault: %s\n", f.c_str());
    FUZZ_CHECK(faults.empty());
  } else {
    (void)isam::CheckFileBlock(name);
  }
  return 0;
}

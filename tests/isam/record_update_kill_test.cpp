// A record rewritten in save mode, alone or with its key as one update, by
// a node killed at every write it makes: after the next open the record is
// wholly old or wholly new, its key matches it, no slot is both free and in
// use, the records beside it are untouched, and the next rewrite works.
#include <algorithm>
#include <csignal>
#include <fstream>
#include <ostream>
#include <set>

#include "isam/btree.h"
#include "isam/fileblock_lock.h"
#include "isam/slot_storage.h"
#include "isam/update_scope.h"
#include "isam/var_record.h"
#include "isam_fixture.h"
#include "node_process.h"
#include "platform/bytes.h"

namespace isam_test {
namespace {

using namespace isam;

constexpr int32_t SlotBytes = 128;
constexpr const char* OldKey = "OLDKEY";
constexpr const char* NewKey = "NEWKEY";
constexpr int Finished = 0;

struct Case {
  const char* name;
  size_t oldSize, newSize;
  bool shared;
  bool withKey;     // record and key as one update
  int indexes = 1;  // the key changes in each: more pages than the cache holds
  bool readerOpen = false;  // the next node has the fileblock open already
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<uint8_t> Bytes(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 13);
  return v;
}

class RecordUpdateKill : public IsamTest, public ::testing::WithParamInterface<Case> {
 protected:
  bool StartEngine() const override { return false; }

  void StartAsNode(uint16_t node) {
    if (TheEngine().started) {
      ASSERT_EQ(StopIsam(), IsamOk);
    }
    SetIsamNodeNumber(node);
    ASSERT_EQ(StartIsam(2, true, 0), IsamOk);
  }

  // Three records (the one rewritten between two others) and a free chain
  // for the new chain to take slots from.
  void Seed() {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    name_ = Create("R", SlotBytes, std::vector<IndexSpec>(static_cast<size_t>(GetParam().indexes), {9, false}));
    StartAsNode(1);
    FileBlock* fb = OpenFileBlock(name_, false, false, false, false);
    ASSERT_NE(fb, nullptr);
    ASSERT_TRUE(AllocateSectionBuffer());
    std::vector<uint8_t> empty(SlotBytes, 0);
    std::vector<int32_t> spare(4);
    auto add = [&](const std::vector<uint8_t>& bytes, const char* key, int32_t& ref) {
      ASSERT_EQ(AddSlot(fb, empty, ref), IsamOk);
      ASSERT_EQ(WriteVarRecord(fb, ref, bytes), IsamOk);
      for (int i = 1; i <= GetParam().indexes; ++i) ASSERT_EQ(InsertKey(fb, i, ref, key), IsamOk);
    };
    add(Bytes(300, 1), "A", before_);
    for (int32_t& s : spare) ASSERT_EQ(AddSlot(fb, empty, s), IsamOk);
    add(Bytes(GetParam().oldSize, 2), OldKey, ref_);
    add(Bytes(200, 3), "Z", after_);
    for (int32_t s : spare) ASSERT_EQ(FreeSlot(fb, s), IsamOk);
    FreeSectionBuffer();
    ASSERT_EQ(CloseFileBlock(fb), IsamOk);
  }

  // The rewrite as a node makes it, killed at its write killAt (0: never).
  int RunNode(int64_t killAt) {
    const Case c = GetParam();
    pid_t pid = StartNode(2, [&] {
      FileBlock* fb = OpenFileBlock(name_, false, false, true, c.shared);
      if (fb == nullptr || !AllocateSectionBuffer()) return 1;
      if (c.shared && WriteLockFileBlock(fb) != IsamOk) return 2;
      int64_t writes = 0;
      TheEngine().beforeWrite = [&writes, killAt] {
        if (++writes == killAt) std::raise(SIGKILL);
        return true;
      };
      if (c.withKey && BeginUpdate(fb) != IsamOk) return 3;
      if (WriteVarRecord(fb, ref_, Bytes(c.newSize, 4)) != IsamOk) return 4;
      if (c.withKey) {
        for (int i = 1; i <= c.indexes; ++i) {
          if (RemoveKey(fb, i, ref_, OldKey) != IsamOk || InsertKey(fb, i, ref_, NewKey) != IsamOk) return 5;
        }
        if (EndUpdate(fb) != IsamOk) return 6;
      }
      if (c.shared && UnlockFileBlock(fb) != IsamOk) return 7;
      return CloseFileBlock(fb) == IsamOk ? Finished : 8;
    });
    return WaitNode(pid);
  }

  std::vector<uint8_t> Read(FileBlock* fb, int32_t ref) {
    std::vector<uint8_t> out(4000);
    size_t got = 0;
    EXPECT_EQ(ReadVarRecord(fb, ref, out, got), IsamOk) << "record " << ref;
    out.resize(got);
    return out;
  }

  // The slots of a record's chain, first slot included.
  std::vector<int32_t> Chain(FileBlock* fb, int32_t ref) {
    std::vector<int32_t> chain;
    std::vector<uint8_t> slot(SlotBytes);
    for (int32_t n = ref; n != 0 && chain.size() <= 100; n = platform::GetI32(slot, SlotBytes - 4)) {
      chain.push_back(n);
      EXPECT_EQ(ReadSlot(fb, n, slot), IsamOk);
    }
    return chain;
  }

  std::vector<int32_t> FreeChain(FileBlock* fb) {
    std::vector<int32_t> chain;
    std::array<uint8_t, 4> link{};
    for (int32_t n = fb->desc[0].firstFree; n != -1 && chain.size() <= 100; n = platform::GetI32(link, 0)) {
      chain.push_back(n);
      EXPECT_EQ(ReadSlot(fb, n, link), IsamOk);
    }
    return chain;
  }

  // A node with the fileblock open, holding no lock, that has read it.
  FileBlock* OpenReader() {
    StartAsNode(3);
    FileBlock* fb = OpenFileBlock(name_, false, false, true, true);
    EXPECT_NE(fb, nullptr);
    EXPECT_TRUE(AllocateSectionBuffer());
    if (fb != nullptr) Read(fb, ref_);
    return fb;
  }

  // Opens as the next node would, or goes on with a node that had it open
  // already (either replays what the killed one left), and checks the
  // fileblock; true when the record is the new one.
  bool ExpectWhole(int64_t killAt, FileBlock* reader = nullptr) {
    const Case c = GetParam();
    const std::string at = " after a kill at write " + std::to_string(killAt);
    FileBlock* fb = reader;
    if (fb == nullptr) {
      StartAsNode(3);
      fb = OpenFileBlock(name_, false, false, true, c.shared);
      EXPECT_NE(fb, nullptr) << IsamStatus() << at;
      if (fb == nullptr) return false;
      EXPECT_TRUE(AllocateSectionBuffer());
    }
    const std::vector<uint8_t> record = Read(fb, ref_);
    const bool isNew = record == Bytes(c.newSize, 4);
    EXPECT_TRUE(isNew || record == Bytes(c.oldSize, 2)) << "neither old nor new" << at;
    EXPECT_EQ(Read(fb, before_), Bytes(300, 1)) << at;
    EXPECT_EQ(Read(fb, after_), Bytes(200, 3)) << at;
    for (int i = 1; c.withKey && i <= c.indexes; ++i) {
      int32_t found = 0;
      EXPECT_EQ(SearchKey(fb, i, isNew ? NewKey : OldKey, found), IsamOk) << "index " << i << at;
      EXPECT_EQ(found, ref_) << at;
      EXPECT_EQ(SearchKey(fb, i, isNew ? OldKey : NewKey, found), IsamKeyNotFound) << "index " << i << at;
    }
    std::multiset<int32_t> slots;
    for (int32_t ref : {before_, ref_, after_}) {
      for (int32_t n : Chain(fb, ref)) slots.insert(n);
    }
    for (int32_t n : FreeChain(fb)) slots.insert(n);
    for (int32_t n : slots) EXPECT_EQ(slots.count(n), 1u) << "slot " << n << " used twice" << at;
    FreeSectionBuffer();
    EXPECT_EQ(CloseFileBlock(fb), IsamOk) << at;
    ExpectSound(name_);
    return isNew;
  }

  // The next rewrite of the record, with its key, works.
  void ExpectLaterUpdateWorks() {
    const Case c = GetParam();
    FileBlock* fb = OpenFileBlock(name_, false, false, true, c.shared);
    ASSERT_NE(fb, nullptr);
    ASSERT_TRUE(AllocateSectionBuffer());
    if (c.shared) {
      ASSERT_EQ(WriteLockFileBlock(fb), IsamOk);
    }
    ASSERT_EQ(BeginUpdate(fb), IsamOk);
    ASSERT_EQ(WriteVarRecord(fb, ref_, Bytes(500, 5)), IsamOk);
    ASSERT_EQ(InsertKey(fb, 1, ref_, "LATER"), IsamOk);
    ASSERT_EQ(EndUpdate(fb), IsamOk);
    if (c.shared) {
      ASSERT_EQ(UnlockFileBlock(fb), IsamOk);
    }
    EXPECT_EQ(Read(fb, ref_), Bytes(500, 5));
    FreeSectionBuffer();
    EXPECT_EQ(CloseFileBlock(fb), IsamOk);
    ExpectSound(name_);
  }

  std::string name_;
  int32_t before_ = 0, ref_ = 0, after_ = 0;
};

TEST_P(RecordUpdateKill, WhollyOldOrWhollyNewAtEveryWrite) {
  int outcomes[2] = {0, 0};
  int keptWhole = 0;  // a journal left behind, but the record had switched
  for (int64_t killAt = 1;; ++killAt) {
    ASSERT_NO_FATAL_FAILURE(Seed());
    FileBlock* reader = GetParam().readerOpen ? OpenReader() : nullptr;
    const int rc = RunNode(killAt);
    if (rc == Finished) {
      EXPECT_GT(killAt, 3);
      if (reader != nullptr) {
        FreeSectionBuffer();
        EXPECT_EQ(CloseFileBlock(reader), IsamOk);
      }
      break;
    }
    ASSERT_EQ(rc, 128 + SIGKILL) << "the node failed at write " << killAt;
    const std::vector<uint8_t> dialog = ReadFile("R.DIA");
    const bool journalLeft = dialog.size() > 3 && platform::GetU16(dialog, 1) != 2000;
    const bool isNew = ExpectWhole(killAt, reader);
    ++outcomes[isNew ? 1 : 0];
    if (isNew && journalLeft) ++keptWhole;
    if (HasFailure()) return;
    ASSERT_LT(killAt, 400);
  }
  EXPECT_GT(outcomes[0], 0);  // killed before the switch: the old record
  EXPECT_GT(outcomes[1], 0);  // killed after it: the new one
  EXPECT_GT(keptWhole, 0);
  EXPECT_TRUE(ExpectWhole(0));
  ExpectLaterUpdateWorks();
}

// Where two files differ: runs of differing bytes, and what one has past
// the other's end as a run of its own.
std::vector<std::pair<size_t, size_t>> DifferingRuns(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  std::vector<std::pair<size_t, size_t>> runs;
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common;) {
    if (a[i] == b[i]) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < common && a[j] != b[j]) ++j;
    runs.emplace_back(i, j);
    i = j;
  }
  if (a.size() != b.size()) runs.emplace_back(common, std::max(a.size(), b.size()));
  return runs;
}

// `from` with the run [begin, end) as `to` has it: a run past the end of
// `to` is cut off, one past the end of `from` added.
std::vector<uint8_t> WithRun(std::vector<uint8_t> from, const std::vector<uint8_t>& to, std::pair<size_t, size_t> run) {
  if (run.second > to.size()) {
    from.resize(run.first);
    return from;
  }
  if (run.second > from.size()) from.resize(run.second);
  std::copy(to.begin() + static_cast<ptrdiff_t>(run.first), to.begin() + static_cast<ptrdiff_t>(run.second),
            from.begin() + static_cast<ptrdiff_t>(run.first));
  return from;
}

// A power loss keeps or loses each write made since the last flush, in any
// mix. The commit flushes the journal, then the index, then every write to
// the data file at once: with the journal left and the index as flushed,
// each data write lost alone or kept alone leaves a record wholly old or
// wholly new after the next open; so does each index write before that.
TEST_P(RecordUpdateKill, AnyWriteOfAFlushLostOrKeptAlone) {
  ASSERT_NO_FATAL_FAILURE(Seed());
  const std::vector<uint8_t> oldData = ReadFile("R.DAT"), oldIndex = ReadFile("R.IX");
  std::vector<uint8_t> newData, newIndex, dialog;
  for (int64_t killAt = 1;; ++killAt) {
    ASSERT_NO_FATAL_FAILURE(Seed());
    const int rc = RunNode(killAt);
    if (rc == Finished) break;
    ASSERT_EQ(rc, 128 + SIGKILL);
    const std::vector<uint8_t> dia = ReadFile("R.DIA");
    if (dia.size() > 3 && platform::GetU16(dia, 1) != 2000) {  // the journal is left: the last is the commit's
      newData = ReadFile("R.DAT");
      newIndex = ReadFile("R.IX");
      dialog = dia;
    }
    ASSERT_LT(killAt, 400);
  }
  ASSERT_FALSE(dialog.empty());
  auto expectWhole = [&](const std::vector<uint8_t>& data, const std::vector<uint8_t>& index, const std::string& what) {
    ASSERT_NO_FATAL_FAILURE(Seed());
    std::ofstream(Host("R.DAT"), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    std::ofstream(Host("R.IX"), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(index.data()), static_cast<std::streamsize>(index.size()));
    std::ofstream(Host("R.DIA"), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(dialog.data()), static_cast<std::streamsize>(dialog.size()));
    SCOPED_TRACE(what);
    ExpectWhole(-1);
  };
  const auto dataRuns = DifferingRuns(oldData, newData);
  ASSERT_FALSE(dataRuns.empty());
  for (const auto& run : dataRuns) {
    const std::string at = " bytes " + std::to_string(run.first) + ".." + std::to_string(run.second);
    ASSERT_NO_FATAL_FAILURE(expectWhole(WithRun(newData, oldData, run), newIndex, "data write lost:" + at));
    ASSERT_NO_FATAL_FAILURE(expectWhole(WithRun(oldData, newData, run), newIndex, "data write kept:" + at));
    if (HasFailure()) return;
  }
  for (const auto& run : DifferingRuns(oldIndex, newIndex)) {
    const std::string at = " bytes " + std::to_string(run.first) + ".." + std::to_string(run.second);
    ASSERT_NO_FATAL_FAILURE(expectWhole(oldData, WithRun(oldIndex, newIndex, run), "index write kept:" + at));
    ASSERT_NO_FATAL_FAILURE(expectWhole(oldData, WithRun(newIndex, oldIndex, run), "index write lost:" + at));
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(
    SaveMode, RecordUpdateKill,
    ::testing::Values(Case{"OneSlot", 100, 110, false, true}, Case{"OneSlotShared", 100, 110, true, true},
                      Case{"SlotChain", 700, 900, false, true}, Case{"SlotChainShared", 700, 900, true, true},
                      Case{"ChainToOneSlot", 700, 50, false, true}, Case{"OneSlotToChain", 50, 700, true, true},
                      Case{"SlotChainAlone", 700, 700, false, false},
                      Case{"KeysBeyondTheCache", 700, 900, false, true, 12},
                      Case{"NextNodeOpenAlready", 700, 900, true, true, 1, true},
                      Case{"SlotChainAloneShared", 700, 700, true, false}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace isam_test

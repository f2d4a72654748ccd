// Several board nodes (real processes) sharing one fileblock: change slots,
// read and write locks, record locks, the gate at open, and the layout of
// the node area.
#include <array>
#include <csignal>

#include "isam/btree.h"
#include "isam/dialog_file.h"
#include "isam/fileblock_lock.h"
#include "isam/slot_storage.h"
#include "isam_fixture.h"
#include "node_process.h"

namespace isam_test {
namespace {

using namespace isam;

class MultiNode : public IsamTest {
 protected:
  bool StartEngine() const override { return false; }

  // A fileblock of 3 keys (S = 1, pending bit 4) with two records, keys
  // "A" (index 2) and "R1", "R2" (index 1), made by a single-user open.
  std::string Seed() {
    std::string name = Create("FILES", 64, {{8, false}, {8, false}, {8, true}});
    EXPECT_EQ(StartIsam(0, true, 0), IsamOk);
    FileBlock* fb = OpenFileBlock(name, false, false, false, false);
    EXPECT_NE(fb, nullptr);
    std::array<uint8_t, 64> slot{};
    int32_t ref = 0;
    for (const char* key : {"R1", "R2"}) {
      EXPECT_EQ(AddSlot(fb, slot, ref), IsamOk);
      EXPECT_EQ(InsertKey(fb, 1, ref, key), IsamOk);
    }
    EXPECT_EQ(InsertKey(fb, 2, 1, "A"), IsamOk);
    EXPECT_EQ(CloseFileBlock(fb), IsamOk);
    EXPECT_EQ(StopIsam(), IsamOk);
    return name;
  }

  void StartNodeOne() {
    SetIsamNodeNumber(1);
    ASSERT_EQ(StartIsam(2, true, 0), IsamOk);
  }

  uint8_t SlotByte(int node) { return ReadFile("FILES.DIA").at(static_cast<size_t>(NodeSlotOffset(3, node))); }
};

TEST(NodeArea, SlotSizesAndPendingBit) {
  struct Case {
    int keys, slotBytes, pendingByte, pendingMask;
    int64_t areaSize;  // with 50 nodes
  };
  const Case cases[] = {{0, 1, 0, 0x02, 54}, {6, 1, 0, 0x80, 54}, {7, 2, 1, 0x01, 105}, {100, 13, 12, 0x20, 666}};
  for (const Case& c : cases) {
    EXPECT_EQ(ChangeSlotBytes(c.keys), c.slotBytes) << c.keys;
    EXPECT_EQ(NodeAreaSize(c.keys, 50), c.areaSize) << c.keys;
    FileBlock fb;
    fb.keyCount = static_cast<uint8_t>(c.keys);
    ChangeSet set = NoChange(fb);
    SetBit(set, PendingBit(fb));
    EXPECT_EQ(set.at(static_cast<size_t>(c.pendingByte)), c.pendingMask) << c.keys;
  }
}

// Node 1 inserts into index 2 under the write lock (a leaf change, no header
// change); node 2's next search re-reads index 2 and finds the new key.
class ChangeSlots : public MultiNode, public ::testing::WithParamInterface<bool> {};

TEST_P(ChangeSlots, WriterPostsAndReaderSynchronises) {
  const bool saveMode = GetParam();
  std::string name = Seed();
  pid_t node2 = StartNode(2, [&] {
    FileBlock* fb = OpenFileBlock(name, false, false, false, true);
    if (fb == nullptr) return 1;
    int32_t ref = 0;
    if (SearchKey(fb, 2, "A", ref) != IsamOk) return 2;  // index 2's root is cached now
    Post(dir_, "ready");
    if (!Await(dir_, "changed")) return 3;
    uint64_t reads = PageReads();
    if (SearchKey(fb, 2, "B", ref) != IsamOk || ref != 2) return 4;
    if (PageReads() == reads) return 5;  // the stale page was dropped and read again
    if (SlotByte(2) != 0) return 6;
    if (SearchKey(fb, 1, "R2", ref) != IsamOk || ref != 2) return 7;
    return CloseFileBlock(fb) == IsamOk ? 0 : 8;
  });
  StartNodeOne();
  ASSERT_TRUE(Await(dir_, "ready"));  // node 2 laid out the node area and synchronised
  FileBlock* fb = OpenFileBlock(name, false, false, saveMode, true);
  ASSERT_NE(fb, nullptr);
  EXPECT_EQ(InsertKey(fb, 2, 2, "B"), IsamNotWriteLocked);
  ASSERT_EQ(WriteLockFileBlock(fb), IsamOk);
  EXPECT_TRUE(FileBlockWriteLocked(fb));
  ASSERT_EQ(InsertKey(fb, 2, 2, "B"), IsamOk);
  ASSERT_EQ(UnlockFileBlock(fb), IsamOk);

  std::vector<uint8_t> dia = ReadFile("FILES.DIA");
  ASSERT_EQ(dia.size(), static_cast<size_t>(NodeAreaSize(3, 50)));
  EXPECT_EQ(dia[1] | dia[2] << 8, 2000);
  EXPECT_EQ(SlotByte(1), 0);  // the writer's own slot
  // Index 2 and the pending bit; save mode advises everything.
  EXPECT_EQ(SlotByte(2), saveMode ? 0xFF : 0x14);
  EXPECT_EQ(SlotByte(3), 0xFF);  // never synchronised since the area was laid out
  Post(dir_, "changed");
  EXPECT_EQ(WaitNode(node2), 0);
  EXPECT_EQ(CloseFileBlock(fb), IsamOk);
  EXPECT_EQ(StopIsam(), IsamOk);
  ExpectSound(name);
}

INSTANTIATE_TEST_SUITE_P(PlainAndSaveMode, ChangeSlots, ::testing::Bool());

TEST_F(MultiNode, ReadersAndWritersExcludeEachOther) {
  std::string name = Seed();
  pid_t node2 = StartNode(2, [&] {
    FileBlock* fb = OpenFileBlock(name, false, false, false, true);
    if (fb == nullptr) return 1;
    if (ReadLockFileBlock(fb) != IsamOk || LockRecord(fb, 1) != IsamOk) return 2;
    Post(dir_, "reading");
    if (!Await(dir_, "tried")) return 3;
    if (UnlockFileBlock(fb) != IsamOk || UnlockRecord(fb, 1) != IsamOk) return 4;
    Post(dir_, "released");
    if (!Await(dir_, "writing")) return 5;
    // A reader waits on the writer: busy, to be retried.
    int32_t ref = 0;
    if (ReadLockFileBlock(fb) != IsamReadLockBusy) return 6;
    if (SearchKey(fb, 1, "R1", ref) != IsamReadLockBusy) return 7;
    if (OpenFileBlock(name, false, false, false, true) != nullptr || IsamStatus() != IsamGateBusy) return 8;
    Post(dir_, "refused");
    if (!Await(dir_, "unlocked")) return 9;
    if (ReadLockFileBlock(fb) != IsamOk || SearchKey(fb, 2, "C", ref) != IsamOk || ref != 1) return 10;
    if (UnlockFileBlock(fb) != IsamOk) return 11;
    return CloseFileBlock(fb) == IsamOk ? 0 : 12;
  });
  StartNodeOne();
  FileBlock* fb = OpenFileBlock(name, false, false, false, true);
  ASSERT_NE(fb, nullptr);
  ASSERT_TRUE(Await(dir_, "reading"));
  EXPECT_EQ(WriteLockFileBlock(fb), IsamWriteLockBusy);  // after 41 tries
  EXPECT_EQ(DosErrorCode(), platform::DosLockViolation);
  EXPECT_FALSE(FileBlockWriteLocked(fb));
  EXPECT_EQ(LockRecord(fb, 1), IsamRecordLockBusy);
  EXPECT_EQ(LockRecord(fb, 2), IsamOk);
  EXPECT_TRUE(RecordLocked(fb, 2));
  EXPECT_FALSE(RecordLocked(fb, 1));
  Post(dir_, "tried");
  ASSERT_TRUE(Await(dir_, "released"));
  ASSERT_EQ(WriteLockFileBlock(fb), IsamOk);
  ASSERT_EQ(InsertKey(fb, 2, 1, "C"), IsamOk);
  Post(dir_, "writing");
  ASSERT_TRUE(Await(dir_, "refused"));
  EXPECT_EQ(ReadLockFileBlock(fb), IsamOk);  // a write lock turns into a read lock, publishing
  EXPECT_TRUE(FileBlockReadLocked(fb));
  EXPECT_EQ(UnlockFileBlock(fb), IsamOk);
  Post(dir_, "unlocked");
  EXPECT_EQ(WaitNode(node2), 0);
  EXPECT_EQ(CloseFileBlock(fb), IsamOk);  // releases the record lock
  EXPECT_EQ(StopIsam(), IsamOk);
  ExpectSound(name);
}

// A node that opens the fileblock read-only reads under its own slot's read
// lock but never writes the dialog file, so it re-reads on every search.
TEST_F(MultiNode, ReadOnlyNode) {
  std::string name = Seed();
  pid_t node2 = StartNode(2, [&] {
    if (!Await(dir_, "laid out")) return 1;
    FileBlock* fb = OpenFileBlock(name, true, false, false, true);
    if (fb == nullptr) return 2;
    int32_t ref = 0;
    if (SearchKey(fb, 1, "R1", ref) != IsamOk || ref != 1) return 3;
    if (SlotByte(2) != 0xFF) return 4;  // read-only: the advice stays
    if (InsertKey(fb, 1, 1, "R9") != IsamSharedDosError) return 5;
    Post(dir_, "read");
    if (!Await(dir_, "written")) return 6;
    if (SearchKey(fb, 1, "R3", ref) != IsamOk || ref != 2) return 7;
    return CloseFileBlock(fb) == IsamOk ? 0 : 8;
  });
  StartNodeOne();
  // Nobody laid out the node area yet, and a read-only node cannot.
  EXPECT_EQ(OpenFileBlock(name, true, false, false, true), nullptr);
  EXPECT_EQ(IsamStatus(), IsamDialogFileFailed);
  FileBlock* fb = OpenFileBlock(name, false, false, false, true);
  ASSERT_NE(fb, nullptr);
  Post(dir_, "laid out");
  ASSERT_TRUE(Await(dir_, "read"));
  ASSERT_EQ(WriteLockFileBlock(fb), IsamOk);
  ASSERT_EQ(InsertKey(fb, 1, 2, "R3"), IsamOk);
  ASSERT_EQ(UnlockFileBlock(fb), IsamOk);
  Post(dir_, "written");
  EXPECT_EQ(WaitNode(node2), 0);
  EXPECT_EQ(CloseFileBlock(fb), IsamOk);
  EXPECT_EQ(StopIsam(), IsamOk);
}

// A save-mode writer dies holding the write lock, its page stored but its
// journal not yet cut back: the next search of another node finds no node
// area, repairs under the gate and all slots, and the change is undone.
TEST_F(MultiNode, ReaderRepairsAfterWriterDied) {
  std::string name = Seed();
  StartNodeOne();
  FileBlock* fb = OpenFileBlock(name, false, false, false, true);
  ASSERT_NE(fb, nullptr);
  int32_t ref = 0;
  ASSERT_EQ(SearchKey(fb, 2, "A", ref), IsamOk);  // holds no lock between operations
  pid_t node2 = StartNode(2, [&] {
    FileBlock* w = OpenFileBlock(name, false, false, true, true);
    if (w == nullptr || WriteLockFileBlock(w) != IsamOk) return 1;
    int writes = 0;
    // Write 1 journals the leaf, write 2 stores it, write 3 would cut the journal back.
    TheEngine().beforeWrite = [&writes] {
      if (++writes == 3) std::raise(SIGKILL);
      return true;
    };
    (void)InsertKey(w, 2, 2, "LOST");
    return 2;
  });
  EXPECT_EQ(WaitNode(node2), 128 + SIGKILL);
  EXPECT_GT(ReadFile("FILES.DIA").size(), 1u);  // the journal
  EXPECT_EQ(SearchKey(fb, 2, "LOST", ref), IsamKeyNotFound);
  EXPECT_EQ(SearchKey(fb, 2, "A", ref), IsamOk);
  EXPECT_EQ(ReadFile("FILES.DIA").size(), static_cast<size_t>(NodeAreaSize(3, 50)));
  EXPECT_EQ(CloseFileBlock(fb), IsamOk);
  EXPECT_EQ(StopIsam(), IsamOk);
  ExpectSound(name);
}

// Node 50 of a fileblock with 100 keys: its slot lies past the first 512
// bytes of the dialog file, so it is read apart from the marker.
TEST_F(MultiNode, FarSlotOfManyKeys) {
  std::vector<IndexSpec> specs(100, IndexSpec{1, false});
  std::string name = Create("WIDE", 32, specs);
  SetIsamNodeNumber(50);
  ASSERT_EQ(StartIsam(2, true, 0), IsamOk);
  FileBlock* fb = OpenFileBlock(name, false, false, false, true);
  ASSERT_NE(fb, nullptr);
  EXPECT_EQ(std::filesystem::file_size(Host("WIDE.DIA")), 666u);
  int32_t ref = 0;
  EXPECT_EQ(SearchKey(fb, 100, "A", ref), IsamKeyNotFound);
  std::vector<uint8_t> dia = ReadFile("WIDE.DIA");
  for (int b = 0; b < 13; ++b) EXPECT_EQ(dia.at(static_cast<size_t>(NodeSlotOffset(100, 50) + b)), 0) << b;
  EXPECT_EQ(dia.at(static_cast<size_t>(NodeSlotOffset(100, 49))), 0xFF);
  ASSERT_EQ(WriteLockFileBlock(fb), IsamOk);
  ASSERT_EQ(InsertKey(fb, 100, 1, "A"), IsamOk);
  ASSERT_EQ(UnlockFileBlock(fb), IsamOk);
  dia = ReadFile("WIDE.DIA");
  // Index 100 (byte 12, bit 4) and the pending bit 101 (byte 12, bit 5).
  EXPECT_EQ(dia.at(static_cast<size_t>(NodeSlotOffset(100, 49) + 12)), 0xFF);
  EXPECT_EQ(CloseFileBlock(fb), IsamOk);
  EXPECT_EQ(StopIsam(), IsamOk);
  SetIsamNodeNumber(0);
}

}  // namespace
}  // namespace isam_test

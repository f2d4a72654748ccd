// Engine start and stop, fileblock open and close, data slots and their free
// chain, and the status codes of the edge cases.
#include <array>

#include "isam/btree.h"
#include "isam/fileblock_lock.h"
#include "isam/slot_storage.h"
#include "isam_fixture.h"

namespace isam_test {
namespace {

using namespace isam;

// No engine is started in SetUp, so each test here calls StartIsam and StopIsam itself and can see
// the state before start and after stop.
class EngineLifecycle : public IsamTest {
  bool StartEngine() const override { return false; }
};

// Before StartIsam, each call reports IsamNotStarted, even one with a null handle. A second start
// is refused while the engine runs, and a stop after the engine is down reports IsamNotStarted
// again.
TEST_F(EngineLifecycle, UseBeforeStartDoubleStartAndStop) {
  std::string name = Create("FB", 64);
  EXPECT_EQ(OpenFileBlock(name, false, false, false, false), nullptr);
  EXPECT_EQ(IsamStatus(), IsamNotStarted);
  EXPECT_EQ(StopIsam(), IsamNotStarted);
  int32_t ref = 0;
  EXPECT_EQ(SearchKey(nullptr, 1, "A", ref), IsamNotStarted);

  ASSERT_EQ(StartIsam(0, true, 0), IsamOk);
  // With the second argument true and the third 0, the cache holds exactly MinPageBuffers buffers.
  EXPECT_EQ(TheEngine().cache.BufferCount(), MinPageBuffers);
  EXPECT_EQ(StartIsam(0, true, 0), IsamAlreadyStarted);
  EXPECT_EQ(StopIsam(), IsamOk);
  EXPECT_EQ(StopIsam(), IsamNotStarted);
}

TEST_F(EngineLifecycle, BuffersAndNetworkChoice) {
  EXPECT_EQ(StartIsam(0, false, 650000), IsamTooFewBuffers);  // room for 2 buffers only
  // The refused start leaves started false, so the next StartIsam is not treated as a double
  // start.
  EXPECT_FALSE(TheEngine().started);
  ASSERT_EQ(StartIsam(0, false, 0), IsamOk);
  // With the second and third arguments both false or 0, the buffer count is the integer quotient
  // 655360 / 2436, which is 269.
  EXPECT_EQ(TheEngine().cache.BufferCount(), 655360u / 2436u);
  ASSERT_EQ(StopIsam(), IsamOk);

  // A start with first argument 2 refuses node numbers 0 and 51; node 3 starts and is kept in
  // nodeNumber.
  for (uint16_t node : {uint16_t{0}, uint16_t{51}}) {
    SetIsamNodeNumber(node);
    EXPECT_EQ(StartIsam(2, true, 0), IsamNetworkStartFailed) << node;
  }
  SetIsamNodeNumber(3);
  ASSERT_EQ(StartIsam(2, true, 0), IsamOk);
  EXPECT_EQ(TheEngine().nodeNumber, 3);
  EXPECT_EQ(StopIsam(), IsamOk);
  // The node number is set apart from StartIsam, so it is put back to 0 before later tests start.
  SetIsamNodeNumber(0);
}

// The table fixes the class IsamErrorClass gives at range edges and for codes outside every range;
// 12345 and 10175 both give 4.
TEST(IsamErrorClassTest, Table) {
  struct Case {
    uint16_t code;
    uint8_t cls;
  };
  const Case cases[] = {{0, 0},     {9900, 1},  {9901, 4},  {9903, 1},  {9904, 4},  {10000, 4},
                        {10001, 3}, {10004, 3}, {10009, 3}, {10010, 4},  {10110, 2}, {10170, 4},
                        {10200, 1}, {10220, 1}, {10230, 1}, {10299, 1},  {10305, 2}, {10310, 4},
                        {10330, 2}, {10332, 2}, {10335, 2}, {10355, 2},  {10397, 2}, {10399, 2},
                        {10410, 1}, {10445, 4}, {10450, 4}, {10455, 4},  {12345, 4}, {10175, 4}};
  for (const Case& c : cases) EXPECT_EQ(IsamErrorClass(c.code), c.cls) << c.code;
}

using FileBlockTest = IsamTest;

// The part after the semicolon gives the index location, and the data and dialog files take the
// folder before it. Spaces in the base name are dropped and the given extension .X is replaced,
// while the dot in the folder name BBS.V2 is kept.
TEST_F(FileBlockTest, NameParts) {
  FileBlockNames n = SplitFileBlockName("C:\\BBS\\ALL FILES.X;D:\\IDX\\ALLFILES");
  EXPECT_EQ(n.data, "C:\\BBS\\ALLFILES.DAT");
  EXPECT_EQ(n.index, "D:\\IDX\\ALLFILES.IX");
  EXPECT_EQ(n.dialog, "C:\\BBS\\ALLFILES.DIA");
  n = SplitFileBlockName("C:\\BBS.V2\\ALLFILES");
  EXPECT_EQ(n.data, "C:\\BBS.V2\\ALLFILES.DAT");
  EXPECT_EQ(n.index, "C:\\BBS.V2\\ALLFILES.IX");
}

// A fileblock created with no indexes has no .IX file and still opens, with keyCount 0; a key call
// then reports IsamBadKeyNumber.
TEST_F(FileBlockTest, NoKeysOpensWithoutIndexFile) {
  std::string name = Create("NOKEYS", 32);
  EXPECT_FALSE(std::filesystem::exists(Host("NOKEYS.IX")));
  FileBlock* fb = OpenFileBlock(name, false, false, false, false);
  ASSERT_NE(fb, nullptr) << IsamStatus();
  EXPECT_EQ(SlotLength(fb), 32);
  EXPECT_EQ(fb->keyCount, 0);
  int32_t ref = 0;
  EXPECT_EQ(SearchKey(fb, 1, "X", ref), IsamBadKeyNumber);
  EXPECT_EQ(CloseFileBlock(fb), IsamOk);
}

TEST_F(FileBlockTest, MissingFilesAndDoubleClose) {
  // A missing data file gives IsamFileNotFound and also records the DOS error code and the DOS
  // function number of the failed call.
  EXPECT_EQ(OpenFileBlock(Name("NONE"), false, false, false, false), nullptr);
  EXPECT_EQ(IsamStatus(), IsamFileNotFound);
  EXPECT_EQ(DosErrorCode(), platform::DosFileNotFound);
  EXPECT_EQ(DosErrorFunction(), 0x3D00);

  std::string name = Create("KEYS", 32, {{5, false}});
  // With the data file present but its index gone, the whole open fails and openList stays empty,
  // so no half-opened fileblock remains.
  std::filesystem::remove(Host("KEYS.IX"));
  EXPECT_EQ(OpenFileBlock(name, false, false, false, false), nullptr);
  EXPECT_EQ(IsamStatus(), IsamIndexOpenFailed);
  EXPECT_TRUE(TheEngine().openList.empty());

  name = Create("TWICE", 32);
  FileBlock* fb = OpenFileBlock(name, false, false, false, false);
  ASSERT_NE(fb, nullptr);
  EXPECT_EQ(CloseFileBlock(fb), IsamOk);
  // After close, the handle is refused by close with IsamNotOpen and by slot calls with
  // IsamBadHandle; a null handle also counts as not open.
  EXPECT_EQ(CloseFileBlock(fb), IsamNotOpen);
  std::array<uint8_t, 32> slot{};
  EXPECT_EQ(ReadSlot(fb, 1, slot), IsamBadHandle);
  EXPECT_EQ(CloseFileBlock(nullptr), IsamNotOpen);
}

// Byte 20 of the data header is the modified marker: it is set on disk at the first change and
// cleared at close. A file left with it set is refused at open.
TEST_F(FileBlockTest, ModifiedMarkerGuardsInterruptedChanges) {
  std::string name = Create("MARK", 24);
  FileBlock* fb = OpenFileBlock(name, false, false, false, false);
  ASSERT_NE(fb, nullptr);
  std::array<uint8_t, 24> slot{};
  int32_t n = 0;
  ASSERT_EQ(AddSlot(fb, slot, n), IsamOk);
  EXPECT_EQ(ReadFile("MARK.DAT")[20], 1);  // set on disk at the first change
  ASSERT_EQ(CloseFileBlock(fb), IsamOk);
  std::vector<uint8_t> data = ReadFile("MARK.DAT");
  EXPECT_EQ(data[20], 0);
  EXPECT_EQ(data[8], 1);  // used, written back at close
  // The 48 bytes are the 24-byte slot 0 holding the header, followed by slot 1.
  EXPECT_EQ(data.size(), 48u);
  ExpectSound(name);

  // Sets the marker as if the process had stopped before close.
  Patch("MARK.DAT", 20, {1});
  EXPECT_EQ(OpenFileBlock(name, false, false, false, false), nullptr);
  EXPECT_EQ(IsamStatus(), IsamIndexOpenFailed);
}

// Each case writes one impossible value into a fresh header and expects the open to fail with its
// own status. The data header holds used slots at offset 8, the slot length at 12 and the key
// count at 16. The index header holds pages used at 8 and the root page at 16, and a page length
// sits 12 bytes into the second page.
TEST_F(FileBlockTest, ImpossibleHeadersAreRefused) {
  struct Case {
    const char* what;
    const char* file;
    std::streamoff pos;
    int32_t value;
    uint16_t status;
  };
  const int32_t page = PageLength(9);
  const Case cases[] = {
      {"101 keys", "H.DAT", 16, 101, IsamTooManyKeys},
      {"slot length 0", "H.DAT", 12, 0, IsamStructureDamaged},
      {"slot length 20: header spills into slot 1", "H.DAT", 12, 20, IsamStructureDamaged},
      {"negative used", "H.DAT", 8, -5, IsamStructureDamaged},
      {"page length not 6 + 62 (L + 9)", "H.IX", page + 12, PageLength(4) + 1, IsamBadPageLength},
      {"key length 31", "H.IX", page + 12, PageLength(31), IsamBadKeyLength},
      {"root past used", "H.IX", 16, 3, IsamStructureDamaged},
  };
  for (const Case& c : cases) {
    // The fileblock is recreated for each case, so only one patch is in effect at a time.
    std::string name = Create("H", 64, {{9, false}, {4, true}});
    PatchI32(c.file, c.pos, c.value);
    EXPECT_EQ(OpenFileBlock(name, false, false, false, false), nullptr) << c.what;
    EXPECT_EQ(IsamStatus(), c.status) << c.what;
  }
  std::string name = Create("T", 64, {{9, false}});
  // Fifteen bytes cannot hold header fields that run to offset 19, so the open reads short and
  // leaves nothing in openList.
  std::filesystem::resize_file(Host("T.DAT"), 15);
  EXPECT_EQ(OpenFileBlock(name, false, false, false, false), nullptr);
  EXPECT_EQ(IsamStatus(), IsamShortRead);
  EXPECT_TRUE(TheEngine().openList.empty());
}

// With an empty free chain, AddSlot hands out used + 1. FreeSlot pushes onto the chain head, so
// freeing 7 then 3 gives 3 -> 7. Later adds reuse 3, then 7, and once the chain is empty again the
// next add gets 10.
TEST_F(FileBlockTest, SlotsAndFreeChain) {
  std::string name = Create("SLOTS", 24);
  FileBlock* fb = OpenFileBlock(name, false, false, false, false);
  ASSERT_NE(fb, nullptr);
  std::array<uint8_t, 24> in{}, out{};
  for (int32_t want = 1; want <= 9; ++want) {
    in.fill(static_cast<uint8_t>(want));
    int32_t n = 0;
    ASSERT_EQ(AddSlot(fb, in, n), IsamOk);
    EXPECT_EQ(n, want);  // empty chain: used + 1
  }
  ASSERT_EQ(FreeSlot(fb, 7), IsamOk);
  ASSERT_EQ(FreeSlot(fb, 3), IsamOk);
  int32_t n = 0;
  in.fill(0xAA);
  ASSERT_EQ(AddSlot(fb, in, n), IsamOk);
  EXPECT_EQ(n, 3);  // last freed, first reused
  ASSERT_EQ(AddSlot(fb, in, n), IsamOk);
  EXPECT_EQ(n, 7);
  ASSERT_EQ(AddSlot(fb, in, n), IsamOk);
  EXPECT_EQ(n, 10);
  ASSERT_EQ(ReadSlot(fb, 7, out), IsamOk);
  EXPECT_EQ(out, in);
  in.fill(0x55);
  ASSERT_EQ(WriteSlot(fb, 4, in), IsamOk);
  ASSERT_EQ(ReadSlot(fb, 4, out), IsamOk);
  EXPECT_EQ(out, in);

  // Writes are accepted only for slots 1 to used. Slot 0, the header, and slot 11, with used at
  // 10, both give IsamSlotZeroWrite, while reading slot 11 runs past the file end and gives
  // IsamShortRead.
  EXPECT_EQ(WriteSlot(fb, 0, in), IsamSlotZeroWrite);
  EXPECT_EQ(WriteSlot(fb, 11, in), IsamSlotZeroWrite);
  EXPECT_EQ(FreeSlot(fb, 0), IsamSlotZeroFree);
  EXPECT_EQ(ReadSlot(fb, 11, out), IsamShortRead);
  EXPECT_EQ(CloseFileBlock(fb), IsamOk);

  fb = OpenFileBlock(name, false, false, false, false);
  ASSERT_NE(fb, nullptr);
  // After reopening, used and firstFree come back from disk as they were at close: ten slots and
  // an empty chain (-1).
  EXPECT_EQ(fb->desc[0].used, 10);
  EXPECT_EQ(fb->desc[0].firstFree, -1);
  ASSERT_EQ(ReadSlot(fb, 4, out), IsamOk);
  EXPECT_EQ(out, in);
  ASSERT_EQ(FreeSlot(fb, 5), IsamOk);
  EXPECT_EQ(CloseFileBlock(fb), IsamOk);
  ExpectSound(name);
}

// A freed slot's first four bytes hold the link to the next free slot, so patching at 2 * 24
// rewrites slot 2's link. A link past used, to zero or negative is not followed: AddSlot fails and
// firstFree stays 2.
TEST_F(FileBlockTest, DamagedFreeChainIsReportedNotFollowed) {
  // Slots 1..4 in use, 2 freed, then its link is broken on disk.
  struct Case {
    const char* what;
    int32_t link;
  };
  for (const Case& c : {Case{"link past used", 9}, Case{"link to slot 0", 0}, Case{"negative link", -7}}) {
    std::string name = Create("CHAIN", 24);
    FileBlock* fb = OpenFileBlock(name, false, false, false, false);
    ASSERT_NE(fb, nullptr);
    std::array<uint8_t, 24> buf{};
    int32_t n = 0;
    for (int i = 0; i < 4; ++i) ASSERT_EQ(AddSlot(fb, buf, n), IsamOk);
    ASSERT_EQ(FreeSlot(fb, 2), IsamOk);
    ASSERT_EQ(CloseFileBlock(fb), IsamOk);
    PatchI32("CHAIN.DAT", 2 * 24, c.link);
    fb = OpenFileBlock(name, false, false, false, false);
    ASSERT_NE(fb, nullptr);
    EXPECT_EQ(AddSlot(fb, buf, n), IsamFreeChainDamaged) << c.what;
    EXPECT_EQ(fb->desc[0].firstFree, 2) << "not repaired";
    EXPECT_EQ(CloseFileBlock(fb), IsamOk);
  }
  // A chain that loops: 3 -> 2 -> 3. The count stops the second reuse of 3.
  {
    std::string name = Create("LOOP", 24);
    FileBlock* fb = OpenFileBlock(name, false, false, false, false);
    ASSERT_NE(fb, nullptr);
    std::array<uint8_t, 24> buf{};
    int32_t n = 0;
    for (int i = 0; i < 4; ++i) ASSERT_EQ(AddSlot(fb, buf, n), IsamOk);
    ASSERT_EQ(FreeSlot(fb, 2), IsamOk);
    // Freeing 2 then 3 gives 3 -> 2, and patching 2's link to 3 closes the loop.
    ASSERT_EQ(FreeSlot(fb, 3), IsamOk);
    ASSERT_EQ(CloseFileBlock(fb), IsamOk);
    PatchI32("LOOP.DAT", 2 * 24, 3);
    fb = OpenFileBlock(name, false, false, false, false);
    ASSERT_NE(fb, nullptr);
    ASSERT_EQ(AddSlot(fb, buf, n), IsamOk);
    EXPECT_EQ(n, 3);
    ASSERT_EQ(AddSlot(fb, buf, n), IsamOk);
    EXPECT_EQ(n, 2);
    // The first two adds take 3 and then 2; the third reports IsamFreeChainDamaged instead of
    // handing out 3 a second time.
    EXPECT_EQ(AddSlot(fb, buf, n), IsamFreeChainDamaged);
    EXPECT_EQ(CloseFileBlock(fb), IsamOk);
  }
  // A head that lies outside the slots.
  std::string name = Create("HEAD", 24);
  // Offset 0 of the data header is the free chain head, and 5 points past the slots of the empty
  // file.
  PatchI32("HEAD.DAT", 0, 5);
  FileBlock* fb = OpenFileBlock(name, false, false, false, false);
  ASSERT_NE(fb, nullptr);
  std::array<uint8_t, 24> buf{};
  int32_t n = 0;
  EXPECT_EQ(AddSlot(fb, buf, n), IsamFreeChainDamaged);
  EXPECT_EQ(CloseFileBlock(fb), IsamOk);
}

TEST_F(FileBlockTest, AHeaderCountingSlotsTheFileLacksNeverGrowsIt) {
  // A damaged header claims a million slots in a file that holds two.
  std::string name = Create("SPARSE", 24);
  FileBlock* fb = OpenFileBlock(name, false, false, false, false);
  ASSERT_NE(fb, nullptr);
  std::array<uint8_t, 24> buf{};
  int32_t n = 0;
  ASSERT_EQ(AddSlot(fb, buf, n), IsamOk);
  ASSERT_EQ(CloseFileBlock(fb), IsamOk);
  // Used becomes 1000000 in a 48-byte file holding slot 0 and slot 1. AddSlot refuses with
  // IsamStructureDamaged instead of writing slot 1000001, and the file size stays the same.
  PatchI32("SPARSE.DAT", 8, 1000000);
  const auto size = std::filesystem::file_size(Host("SPARSE.DAT"));
  fb = OpenFileBlock(name, false, false, false, false);
  ASSERT_NE(fb, nullptr);
  EXPECT_EQ(AddSlot(fb, buf, n), IsamStructureDamaged);
  (void)CloseFileBlock(fb);
  EXPECT_EQ(std::filesystem::file_size(Host("SPARSE.DAT")), size);
}

TEST_F(FileBlockTest, ReadOnlyAndUnavailableModes) {
  std::string name = Create("RO", 24, {{4, false}});
  // A second argument of true opens read-only. Writes reach DOS and are refused with
  // DosAccessDenied, which shows up as IsamSharedDosError; modified stays false and the marker
  // byte on disk stays 0.
  FileBlock* fb = OpenFileBlock(name, true, false, false, false);
  ASSERT_NE(fb, nullptr);
  std::array<uint8_t, 24> buf{};
  int32_t n = 0;
  EXPECT_EQ(AddSlot(fb, buf, n), IsamSharedDosError);  // DOS refuses the write: busy on a read-only fileblock
  EXPECT_EQ(DosErrorCode(), platform::DosAccessDenied);
  EXPECT_EQ(InsertKey(fb, 1, 1, "KEY"), IsamSharedDosError);
  EXPECT_FALSE(fb->modified);
  int32_t ref = 0;
  // The failed InsertKey left no key behind.
  EXPECT_EQ(SearchKey(fb, 1, "KEY", ref), IsamKeyNotFound);
  EXPECT_EQ(CloseFileBlock(fb), IsamOk);
  EXPECT_EQ(ReadFile("RO.DAT")[20], 0);

  // Save mode keeps its journal in the dialog file; a read-only open cannot create it.
  EXPECT_EQ(OpenFileBlock(name, true, false, false, true), nullptr);
  EXPECT_EQ(IsamStatus(), IsamDialogFileFailed);
  // With the fourth argument true, the open creates a dialog file of one byte.
  fb = OpenFileBlock(name, false, false, true, false);
  ASSERT_NE(fb, nullptr);
  EXPECT_EQ(std::filesystem::file_size(Host("RO.DIA")), 1u);
  EXPECT_EQ(CloseFileBlock(fb), IsamOk);
  fb = OpenFileBlock(name, false, false, false, false);  // not needed any more: deleted
  ASSERT_NE(fb, nullptr);
  EXPECT_EQ(CloseFileBlock(fb), IsamOk);
  EXPECT_FALSE(std::filesystem::exists(Host("RO.DIA")));
  fb = OpenFileBlock(name, false, false, false, true);  // shared without network: single user
  ASSERT_NE(fb, nullptr);
  EXPECT_EQ(WriteLockFileBlock(fb), IsamOk);  // nobody to share with: the locks do nothing
  EXPECT_EQ(ReadLockFileBlock(fb), IsamOk);
  EXPECT_EQ(UnlockFileBlock(fb), IsamOk);
  EXPECT_EQ(CloseFileBlock(fb), IsamOk);
  // Once the fileblock is closed, the lock calls refuse its handle as well.
  EXPECT_EQ(WriteLockFileBlock(fb), IsamBadHandle);

  (void)StopIsam();
  // Restarts as a network engine on node 2, so the open with the fifth argument true builds the
  // dialog file's node area.
  SetIsamNodeNumber(2);
  ASSERT_EQ(StartIsam(2, true, 0), IsamOk);
  fb = OpenFileBlock(name, false, false, false, true);  // other nodes: the node area of 51 slots
  ASSERT_NE(fb, nullptr);
  EXPECT_EQ(CloseFileBlock(fb), IsamOk);
  // The dialog file now holds 3 + 51 = 54 bytes, against 1 byte for the single-user open above.
  EXPECT_EQ(std::filesystem::file_size(Host("RO.DIA")), 3u + 51u);
  fb = OpenFileBlock(name, false, false, false, false);  // unshared on a network engine: single user
  ASSERT_NE(fb, nullptr);
  EXPECT_EQ(CloseFileBlock(fb), IsamOk);
  SetIsamNodeNumber(0);
}

// StopIsam closes every open fileblock: openList ends empty, and B, changed by one add, has its
// marker cleared and used written back as 1.
TEST_F(FileBlockTest, StopClosesEveryFileBlock) {
  std::string a = Create("A", 24), b = Create("B", 24);
  FileBlock* fa = OpenFileBlock(a, false, false, false, false);
  FileBlock* fbb = OpenFileBlock(b, false, false, false, false);
  ASSERT_NE(fa, nullptr);
  ASSERT_NE(fbb, nullptr);
  std::array<uint8_t, 24> buf{};
  int32_t n = 0;
  ASSERT_EQ(AddSlot(fbb, buf, n), IsamOk);
  EXPECT_EQ(StopIsam(), IsamOk);
  EXPECT_TRUE(TheEngine().openList.empty());
  EXPECT_EQ(ReadFile("B.DAT")[20], 0);
  EXPECT_EQ(ReadFile("B.DAT")[8], 1);
  ExpectSound(a);
  ExpectSound(b);
}

}  // namespace
}  // namespace isam_test

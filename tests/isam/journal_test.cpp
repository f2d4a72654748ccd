// The save-mode journal: replay of what a node left behind, refusal of
// damaged journals without touching the data, and the journal's life during
// a save-mode session.
#include <array>
#include <functional>

#include "isam/btree.h"
#include "isam/fileblock_lock.h"
#include "isam/index_page.h"
#include "isam/slot_storage.h"
#include "isam_fixture.h"
#include "platform/bytes.h"

namespace isam_test {
namespace {

using namespace isam;

constexpr int KeyLength = 6;
constexpr int32_t Page = PageLength(KeyLength);

class Journal : public IsamTest {
 protected:
  // Ten keys in one root page, and the files as they were then; then "K99"
  // added and its record slot, as an interrupted operation would have left
  // them.
  void SetUp() override {
    IsamTest::SetUp();
    name_ = Create("J", 32, {{KeyLength, false}});
    FileBlock* fb = OpenFileBlock(name_, false, false, false, false);
    ASSERT_NE(fb, nullptr);
    std::array<uint8_t, 32> slot{};
    for (int k = 0; k < 10; ++k) {
      int32_t ref = 0;
      ASSERT_EQ(AddSlot(fb, slot, ref), IsamOk);
      ASSERT_EQ(InsertKey(fb, 1, ref, "K0" + std::to_string(k)), IsamOk);
    }
    ASSERT_EQ(RemoveKey(fb, 1, 4, "K03"), IsamOk);
    ASSERT_EQ(FreeSlot(fb, 4), IsamOk);  // a free chain to take from
    ASSERT_EQ(CloseFileBlock(fb), IsamOk);
    dat_ = ReadFile("J.DAT");
    ix_ = ReadFile("J.IX");
    fb = OpenFileBlock(name_, false, false, false, false);
    ASSERT_NE(fb, nullptr);
    int32_t ref = 0;
    ASSERT_EQ(AddSlot(fb, slot, ref), IsamOk);
    ASSERT_EQ(ref, 4);
    ASSERT_EQ(InsertKey(fb, 1, ref, "K99"), IsamOk);
    ASSERT_EQ(CloseFileBlock(fb), IsamOk);
  }

  static void Word(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  }
  static void Long(std::vector<uint8_t>& out, int32_t v) {
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * b)));
  }
  // A header image from the earlier files, with the chain head a slot was
  // taken from (or -2).
  void HeaderEntry(std::vector<uint8_t>& j, int file, const std::vector<uint8_t>& image, int32_t head) const {
    Word(j, 1000);
    Word(j, static_cast<uint16_t>(file));
    std::vector<uint8_t> frame(image.begin(), image.begin() + (file == 0 ? 21 : 26));
    frame.resize(26, 0);
    j.insert(j.end(), frame.begin(), frame.end());
    Long(j, head);
  }
  // The earlier image of page n of index 1.
  void PageEntry(std::vector<uint8_t>& j, int32_t n) const {
    const size_t at = static_cast<size_t>(n) * Page;
    const uint16_t m = static_cast<uint16_t>(ix_[at] | ix_[at + 1] << 8);
    Word(j, m);
    Word(j, 1);
    Word(j, 0);
    j.insert(j.end(), ix_.begin() + static_cast<ptrdiff_t>(at + 6),
             ix_.begin() + static_cast<ptrdiff_t>(at + 6 + m * (KeyLength + 9)));
    Long(j, n);
    Long(j, platform::GetI32(ix_, at + 2));
  }
  // What the interrupted "add slot 4, insert K99" journaled, oldest first.
  std::vector<uint8_t> GoodJournal() const {
    std::vector<uint8_t> j{0};
    HeaderEntry(j, 0, dat_, -2);
    std::vector<uint8_t> taken(dat_.begin(), dat_.begin() + 21);
    platform::PutI32(taken, 0, -1);  // the chain after slot 4 was taken
    platform::PutI32(taken, 4, 0);
    HeaderEntry(j, 0, taken, 4);
    PageEntry(j, 1);
    return j;
  }
  void WriteDialog(const std::vector<uint8_t>& bytes) const {
    std::ofstream(Host("J.DIA"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  std::string name_;
  std::vector<uint8_t> dat_, ix_;
};

class LeftOverJournal : public Journal, public ::testing::WithParamInterface<bool> {};

TEST_P(LeftOverJournal, IsReplayedAtOpen) {
  const bool saveMode = GetParam();
  WriteDialog(GoodJournal());
  FileBlock* fb = OpenFileBlock(name_, false, false, saveMode, false);
  ASSERT_NE(fb, nullptr) << IsamStatus();
  int32_t ref = 0;
  EXPECT_EQ(SearchKey(fb, 1, "K99", ref), IsamKeyNotFound);
  EXPECT_EQ(SearchKey(fb, 1, "K05", ref), IsamOk);
  EXPECT_EQ(fb->desc[0].firstFree, 4);  // slot 4 is free again, linked as before
  EXPECT_EQ(fb->desc[0].freeCount, 1);
  EXPECT_EQ(CloseFileBlock(fb), IsamOk);
  ExpectSound(name_);
  // Kept as an empty journal in save mode, deleted otherwise.
  ASSERT_EQ(std::filesystem::exists(Host("J.DIA")), saveMode);
  if (saveMode) {
    EXPECT_EQ(std::filesystem::file_size(Host("J.DIA")), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(SaveModeAndPlain, LeftOverJournal, ::testing::Bool());

TEST_F(Journal, DamagedJournalIsRefusedAndNothingWritten) {
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  const Case cases[] = {
      {"unknown code", [](std::vector<uint8_t>& j) { j.insert(j.end(), {0xAD, 0x0B}); }},
      {"truncated page image", [](std::vector<uint8_t>& j) { j.resize(j.size() - 3); }},
      {"header of a file beyond the keys", [](std::vector<uint8_t>& j) { j[3] = 7; }},
      {"page of index 0", [](std::vector<uint8_t>& j) { j[1 + 34 + 34 + 2] = 0; }},
      {"zeros of a wrong size", [](std::vector<uint8_t>& j) { j.assign(10, 0); }},
      {"a lone byte of an entry", [](std::vector<uint8_t>& j) { j.resize(2); }},
  };
  const std::vector<uint8_t> dat = ReadFile("J.DAT"), ix = ReadFile("J.IX");
  for (const Case& c : cases) {
    std::vector<uint8_t> j = GoodJournal();
    c.damage(j);
    WriteDialog(j);
    EXPECT_EQ(OpenFileBlock(name_, false, false, true, false), nullptr) << c.what;
    EXPECT_EQ(IsamStatus(), IsamJournalFailed) << c.what;
    EXPECT_EQ(ReadFile("J.DAT"), dat) << c.what;
    EXPECT_EQ(ReadFile("J.IX"), ix) << c.what;
  }
  // A read-only open cannot undo it.
  WriteDialog(GoodJournal());
  EXPECT_EQ(OpenFileBlock(name_, true, false, false, false), nullptr);
  EXPECT_EQ(IsamStatus(), IsamDialogFileFailed);
}

TEST_F(Journal, SaveModeKeepsEveryOperationOnDisk) {
  FileBlock* fb = OpenFileBlock(name_, false, false, true, false);
  ASSERT_NE(fb, nullptr);
  std::array<uint8_t, 32> slot{};
  for (int k = 0; k < 80; ++k) {  // splits the root
    int32_t ref = 0;
    ASSERT_EQ(AddSlot(fb, slot, ref), IsamOk);
    ASSERT_EQ(InsertKey(fb, 1, ref, "N" + std::to_string(100 + k)), IsamOk);
    ASSERT_EQ(std::filesystem::file_size(Host("J.DIA")), 1u);  // cut back after each operation
  }
  EXPECT_EQ(InsertKey(fb, 1, 1, "N100"), IsamDuplicateKey);  // nothing changed: nothing undone
  EXPECT_EQ(RemoveKey(fb, 1, 1, "ZZZ"), IsamRemoveKeyNotFound);
  EXPECT_EQ(ReadFile("J.DAT")[20], 0);  // no modified marker in save mode
  // Without closing, the files on disk are whole already.
  CheckReport report = CheckFileBlock(name_);
  EXPECT_TRUE(report.faults.empty());
  EXPECT_EQ(report.keysPerIndex.at(1), 90);
  EXPECT_EQ(CloseFileBlock(fb), IsamOk);
}

// A write refused (as by a full disk) at every point of an insert that
// splits the root, and of a slot addition: the operation is undone whole.
TEST_F(Journal, FailedChangeIsUndoneAtEveryWrite) {
  std::string name = Create("U", 32, {{KeyLength, false}});
  FileBlock* fb = OpenFileBlock(name, false, false, true, false);
  ASSERT_NE(fb, nullptr);
  auto key = [](int k) { return "K" + std::to_string(1000 + k); };
  std::array<uint8_t, 32> slot{};
  int32_t ref = 0;
  ASSERT_EQ(AddSlot(fb, slot, ref), IsamOk);
  for (int k = 0; k < MaxEntries; ++k) ASSERT_EQ(InsertKey(fb, 1, 1, key(k)), IsamOk);
  ASSERT_EQ(AddSlot(fb, slot, ref), IsamOk);
  ASSERT_EQ(FreeSlot(fb, ref), IsamOk);  // the next addition takes it from the chain

  struct Step {
    const char* what;
    std::function<uint16_t()> run;
    uint16_t undone;
  };
  const Step steps[] = {
      {"insert splitting the root", [&] { return InsertKey(fb, 1, 1, "K9999"); }, IsamInsertKeyUndone},
      {"slot from the free chain", [&] { return AddSlot(fb, slot, ref); }, IsamAddSlotUndone},
  };
  for (const Step& step : steps) {
    const CheckReport before = CheckFileBlock(name);
    const FileDescriptor data = fb->desc[0], index = fb->desc[1];
    for (int failAt = 1;; ++failAt) {
      int writes = 0;
      TheEngine().beforeWrite = [&] { return ++writes != failAt; };
      uint16_t st = step.run();
      TheEngine().beforeWrite = nullptr;
      if (st == IsamOk) {
        EXPECT_GT(failAt, 3) << step.what;
        break;
      }
      // Refused before anything changed, or undone.
      ASSERT_TRUE(st == IsamShortWrite || st == step.undone) << step.what << " at write " << failAt << ": " << st;
      EXPECT_EQ(ReadFile("U.DIA").size(), 1u) << step.what << " at write " << failAt;
      CheckReport report = CheckFileBlock(name);
      EXPECT_TRUE(report.faults.empty()) << step.what << " at write " << failAt << ": " << report.faults.front();
      EXPECT_EQ(report.keysPerIndex, before.keysPerIndex) << step.what << " at write " << failAt;
      EXPECT_EQ(report.slotsInUse, before.slotsInUse) << step.what << " at write " << failAt;
      EXPECT_EQ(fb->desc[0].firstFree, data.firstFree);
      EXPECT_EQ(fb->desc[0].used, data.used);
      EXPECT_EQ(fb->desc[1].root, index.root);
      EXPECT_EQ(fb->desc[1].used, index.used);
      ASSERT_LT(failAt, 100);
    }
  }
  int32_t found = 0;
  EXPECT_EQ(SearchKey(fb, 1, "K9999", found), IsamOk);
  EXPECT_EQ(CloseFileBlock(fb), IsamOk);
  ExpectSound(name);
}

}  // namespace
}  // namespace isam_test

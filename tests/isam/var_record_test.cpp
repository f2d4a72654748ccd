// Records across slot chains, and the key encodings.
#include <numeric>

#include "isam/fileblock_check.h"
#include "isam/key_encoding.h"
#include "isam/key_order.h"
#include "isam/slot_storage.h"
#include "isam/var_record.h"
#include "isam_fixture.h"
#include "platform/bytes.h"

namespace isam_test {
namespace {

using namespace isam;

// Each test gets a new fileblock REC with 128-byte slots, opened, with the section buffer
// allocated; TearDown closes it and turns every fault CheckFileBlock reports on the files left
// behind into a test failure.
class VarRecord : public IsamTest {
 protected:
  // The 128 passed to Create must match the slot size that NewRecord and Slot assume; the section
  // buffer is allocated here because ReadVarRecord and WriteVarRecord refuse to work without it.
  void SetUp() override {
    IsamTest::SetUp();
    name_ = Create("REC", 128);
    fb_ = OpenFileBlock(name_, false, false, false, false);
    ASSERT_NE(fb_, nullptr);
    ASSERT_TRUE(AllocateSectionBuffer());
  }
  // Tests that close the fileblock themselves set fb_ to nullptr or reopen it, so the close here
  // runs only on a fileblock still open; the check runs after the close, on the files as stored.
  void TearDown() override {
    FreeSectionBuffer();
    if (fb_ != nullptr) {
      EXPECT_EQ(CloseFileBlock(fb_), IsamOk);
    }
    CheckReport report = CheckFileBlock(name_);
    for (const std::string& fault : report.faults) ADD_FAILURE() << fault;
    IsamTest::TearDown();
  }
  // Byte i is seed + 7 * i cut to 8 bits, so seed 1 gives 1, 8, 15, ...; different seeds give
  // different contents, so reading back an older record would not match.
  static std::vector<uint8_t> Bytes(size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 7);
    return v;
  }
  // A record needs a slot number first: an all-zero slot is added to get ref, then the record is
  // written through it, and WriteVarRecord links in continuation slots as needed.
  int32_t NewRecord(const std::vector<uint8_t>& bytes) {
    int32_t ref = 0;
    std::vector<uint8_t> empty(128, 0);
    EXPECT_EQ(AddSlot(fb_, empty, ref), IsamOk);
    EXPECT_EQ(WriteVarRecord(fb_, ref, bytes), IsamOk);
    return ref;
  }
  // The vector is trimmed to the count ReadVarRecord reports, so a buffer smaller than the record
  // yields only the record's first bytes.
  std::vector<uint8_t> Read(int32_t ref, size_t size = 4000) {
    std::vector<uint8_t> out(size);
    size_t got = 0;
    EXPECT_EQ(ReadVarRecord(fb_, ref, out, got), IsamOk);
    out.resize(got);
    return out;
  }
  // The tests below read a stored slot's 16-bit byte count at offset 122 and its 32-bit next-slot
  // link at offset 124, where 0 ends the chain.
  std::vector<uint8_t> Slot(int32_t n) {
    std::vector<uint8_t> s(128);
    EXPECT_EQ(ReadSlot(fb_, n, s), IsamOk);
    return s;
  }

  std::string name_;
  FileBlock* fb_ = nullptr;
};

// 100 bytes fit in the first slot: its count is 100, its link is 0 and only one slot is in use.
TEST_F(VarRecord, ShortRecordUsesOneSlot) {
  auto bytes = Bytes(100, 1);
  int32_t ref = NewRecord(bytes);
  EXPECT_EQ(Read(ref), bytes);
  EXPECT_EQ(fb_->desc[0].used, 1);
  auto slot = Slot(ref);
  EXPECT_EQ(platform::GetU16(slot, 122), 100);
  EXPECT_EQ(platform::GetI32(slot, 124), 0);
}

// 2339 bytes = 122 in the first slot + 18 full continuations of 121 (2178) + 39 in the last, so 19
// continuations and 20 slots in use.
TEST_F(VarRecord, LongRecordChainsContinuationSlots) {
  auto bytes = Bytes(2339, 3);
  int32_t ref = NewRecord(bytes);
  EXPECT_EQ(fb_->desc[0].used, 20);  // the first slot and 19 continuations
  EXPECT_EQ(Read(ref), bytes);

  // Walk the chain as stored: full slots of 121, the last holding 39.
  auto slot = Slot(ref);
  // The first slot holds 122 bytes, one more than a continuation, whose byte 0 is the 1 checked
  // below.
  EXPECT_EQ(platform::GetU16(slot, 122), 122);
  int32_t next = platform::GetI32(slot, 124);
  int pieces = 0;
  while (next != 0) {
    slot = Slot(next);
    EXPECT_EQ(slot[0], 1);
    next = platform::GetI32(slot, 124);
    EXPECT_EQ(platform::GetU16(slot, 122), next == 0 ? 39 : 121);
    ++pieces;
  }
  EXPECT_EQ(pieces, 19);

  // A smaller buffer takes the record's start.
  EXPECT_EQ(Read(ref, 200), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 200));
  EXPECT_EQ(Read(ref, 122), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 122));
  EXPECT_TRUE(Read(ref, 0).empty());
}

TEST_F(VarRecord, RewritingFreesTheOldChainForReuse) {
  int32_t ref = NewRecord(Bytes(2339, 5));
  ASSERT_EQ(fb_->desc[0].used, 20);
  // The chain was built from its end: the slot written last is the first continuation.
  std::vector<int32_t> chain;
  // New slots are numbered 2 to 20 in the order they are added, so the link from ref naming 20 and
  // the last link naming 2 show that the chain was linked from its end.
  for (int32_t n = platform::GetI32(Slot(ref), 124); n != 0; n = platform::GetI32(Slot(n), 124)) chain.push_back(n);
  ASSERT_EQ(chain.size(), 19u);
  EXPECT_EQ(chain.front(), 20);
  EXPECT_EQ(chain.back(), 2);

  auto shorter = Bytes(50, 9);
  ASSERT_EQ(WriteVarRecord(fb_, ref, shorter), IsamOk);
  EXPECT_EQ(Read(ref), shorter);
  // 50 bytes fit in the first slot, so all 19 continuations go to the free list.
  EXPECT_EQ(fb_->desc[0].freeCount, 19);
  EXPECT_EQ(fb_->desc[0].firstFree, chain.back()) << "freed in chain order: the last freed heads the chain";

  // Equally long again: the new chain takes the freed slots, last freed first.
  auto again = Bytes(2339, 11);
  // 2339 bytes need 19 continuations again, exactly the 19 freed, so nothing new is added and the
  // free list ends empty.
  ASSERT_EQ(WriteVarRecord(fb_, ref, again), IsamOk);
  EXPECT_EQ(Read(ref), again);
  EXPECT_EQ(fb_->desc[0].used, 20);
  EXPECT_EQ(fb_->desc[0].freeCount, 0);

  // Longer still: the old chain is freed after the new one was built.
  auto longer = Bytes(3000, 13);
  // 3000 bytes need (3000 - 122) / 121 rounded up = 24 continuations, all new because the old 19
  // are freed only afterwards; those 19 stay free.
  ASSERT_EQ(WriteVarRecord(fb_, ref, longer), IsamOk);
  EXPECT_EQ(Read(ref), longer);
  EXPECT_EQ(fb_->desc[0].freeCount, 19);
  // Closing and reopening shows the new chain was stored in the file, not only held in memory.
  ASSERT_EQ(CloseFileBlock(fb_), IsamOk);
  fb_ = OpenFileBlock(name_, false, false, false, false);
  ASSERT_NE(fb_, nullptr);
  EXPECT_EQ(Read(ref), longer);
}

// 400 bytes = 122 + 2 * 121 + 36, so three continuations; each damaged case must fail both read
// and write and leave the free list untouched.
TEST_F(VarRecord, DamagedChainsAreRefusedBeforeAnyChange) {
  int32_t ref = NewRecord(Bytes(400, 1));  // slots: ref, then 3 continuations
  std::vector<int32_t> chain;
  for (int32_t n = platform::GetI32(Slot(ref), 124); n != 0; n = platform::GetI32(Slot(n), 124)) chain.push_back(n);
  ASSERT_EQ(chain.size(), 3u);
  // fb_ is cleared so TearDown does not close it a second time; each case opens its own fileblock
  // on the patched file.
  ASSERT_EQ(CloseFileBlock(fb_), IsamOk);
  fb_ = nullptr;
  struct Case {
    const char* what;
    std::streamoff pos;
    int32_t value;
    bool word;
  };
  const Case cases[] = {
      {"loop back to the first continuation", chain[2] * 128 + 124, chain[0], false},
      {"link past the slots", chain[1] * 128 + 124, 99, false},
      {"count above the slot", chain[0] * 128 + 122, 500, true},
  };
  for (const Case& c : cases) {
    // The whole file is saved and written back at the end of the case, so each case damages only
    // the intact file.
    auto saved = ReadFile("REC.DAT");
    if (c.word) {
      // The count is a 16-bit field written low byte first: 500 becomes 0xF4, 0x01.
      Patch("REC.DAT", c.pos, {uint8_t(c.value), uint8_t(c.value >> 8)});
    } else {
      PatchI32("REC.DAT", c.pos, c.value);
    }
    FileBlock* fb = OpenFileBlock(name_, false, false, false, false);
    ASSERT_NE(fb, nullptr);
    std::vector<uint8_t> out(4000);
    size_t got = 0;
    EXPECT_EQ(ReadVarRecord(fb, ref, out, got), IsamStructureDamaged) << c.what;
    EXPECT_EQ(WriteVarRecord(fb, ref, Bytes(10, 0)), IsamStructureDamaged) << c.what;
    EXPECT_EQ(fb->desc[0].freeCount, 0) << c.what;
    EXPECT_EQ(CloseFileBlock(fb), IsamOk);
    Patch("REC.DAT", 0, saved);
  }
  // Once every case has been undone, the record reads back whole.
  fb_ = OpenFileBlock(name_, false, false, false, false);
  ASSERT_NE(fb_, nullptr);
  EXPECT_EQ(Read(ref).size(), 400u);
}

// Without the section buffer both calls fail with IsamNoFileBlockMemory instead of touching the
// record.
TEST_F(VarRecord, NeedsTheSectionBuffer) {
  int32_t ref = NewRecord(Bytes(10, 1));
  FreeSectionBuffer();
  std::vector<uint8_t> out(10);
  size_t got = 0;
  EXPECT_EQ(ReadVarRecord(fb_, ref, out, got), IsamNoFileBlockMemory);
  EXPECT_EQ(WriteVarRecord(fb_, ref, out), IsamNoFileBlockMemory);
}

// Keys compare byte by byte, so WordKey stores the high byte first, and LongKey of 0 is 0x80
// followed by zeros, which leaves room below it for the negative values to sort lower.
TEST(KeyEncoding, NumbersSortAsNumbers) {
  auto before = [](const std::string& a, const std::string& b) { return CompareKeys(a, 0, b, 0, false) < 0; };
  EXPECT_TRUE(before(WordKey(1), WordKey(256)));
  EXPECT_EQ(WordKey(0x1234), std::string("\x12\x34"));
  EXPECT_TRUE(before(LongKey(-1), LongKey(0)));
  EXPECT_TRUE(before(LongKey(INT32_MIN), LongKey(-1)));
  EXPECT_TRUE(before(LongKey(255), LongKey(256)));
  EXPECT_TRUE(before(LongKey(0), LongKey(INT32_MAX)));
  EXPECT_EQ(LongKey(0), std::string("\x80\x00\x00\x00", 4));
}

// The Printable variant folds lower case to upper, and both a space and a NUL pack to code 0.
TEST(KeyEncoding, PackedNames) {
  // "ab" packs to the codes 33 and 34: 100001 100010, then 4 zero bits.
  EXPECT_EQ(PackKey(PackVariant::Printable, "ab", 2), std::string("\x86\x20", 2));
  EXPECT_EQ(PackKey(PackVariant::Printable, "a", 1), PackKey(PackVariant::Printable, "A", 1));
  EXPECT_EQ(PackKey(PackVariant::Printable, " ", 1), PackKey(PackVariant::Printable, std::string(1, '\0'), 1));
  EXPECT_EQ(PackKey(PackVariant::Printable, " ", 1), std::string(1, '\0'));

  // 12 characters at 6 bits fill exactly 72 bits, or 9 bytes; the trailing NULs come back as
  // spaces.
  std::string name12 = std::string("FOO.ZIP") + std::string(5, '\0');
  std::string packed = PackKey(PackVariant::Printable, name12, 9);
  EXPECT_EQ(packed.size(), 9u);
  EXPECT_EQ(UnpackKey(PackVariant::Printable, packed), "FOO.ZIP     ");
  // 19 bytes hold 152 bits, room for 25 codes of 6 bits (150) with 2 bits left over, which must be
  // zero.
  std::string desc = PackKey(PackVariant::Printable, std::string(25, 'Z'), 19);
  EXPECT_EQ(static_cast<uint8_t>(desc[18]) & 0x03, 0);  // the last 2 bits are 0
  EXPECT_NE(static_cast<uint8_t>(desc[18]), 0);
  // 10 characters take 60 of the 64 bits, so the low 4 bits of the last byte stay zero.
  std::string word = PackKey(PackVariant::Printable, "KEYWORDSXY", 8);
  EXPECT_EQ(static_cast<uint8_t>(word[7]) & 0x0F, 0);
  EXPECT_EQ(UnpackKey(PackVariant::Printable, word), "KEYWORDSXY");
  // The output length is the one asked for, even when the name needs more.
  EXPECT_EQ(PackKey(PackVariant::Printable, "TOOLONGNAME", 2).size(), 2u);

  // Packed names sort as the names do.
  EXPECT_LT(CompareKeys(PackKey(PackVariant::Printable, "ABC", 9), 0, PackKey(PackVariant::Printable, "ABD", 9), 0,
                        false),
            0);

  struct Case {
    PackVariant variant;
    const char* text;
    const char* back;
  };
  const Case cases[] = {
      {PackVariant::Digits, "(1)+-.9*", "(1)+-.9 "},
      {PackVariant::Letters, "Hello W", "HELLO W"},
      {PackVariant::Alphanumeric, "Az09z!", "Az09z "},
      {PackVariant::Printable, "a_!~", "A_! "},
  };
  for (const Case& c : cases) {
    // n is the bytes the text needs at the variant's bits per character, rounded up: "Hello W"
    // takes 7 * 5 = 35 bits, so (35 + 7) / 8 = 5 bytes.
    size_t n = (std::string_view(c.text).size() * (c.variant == PackVariant::Digits    ? 4
                                                    : c.variant == PackVariant::Letters ? 5
                                                                                        : 6) +
                7) / 8;
    // Characters outside a variant's set come back as spaces; Letters and Printable come back in
    // upper case while Alphanumeric keeps it.
    EXPECT_EQ(UnpackKey(c.variant, PackKey(c.variant, c.text, n)).substr(0, std::string_view(c.text).size()), c.back)
        << c.text;
  }
}

// Each byte is complemented and the key is padded to the given length with 0xFF: 01 02 becomes FE
// FD FF FF, so ABC now sorts after ABD.
TEST(KeyEncoding, InvertedKeysSortBackwards) {
  EXPECT_EQ(InvertKey("\x01\x02", 4), std::string("\xFE\xFD\xFF\xFF", 4));
  EXPECT_GT(CompareKeys(InvertKey("ABC", 5), 0, InvertKey("ABD", 5), 0, false), 0);
}

}  // namespace
}  // namespace isam_test

// A record chain that loops inside a data file whose header claims far more
// slots than the file holds: the read ends as soon as a slot comes round
// again, not after as many steps as the header claims.
#include <array>
#include <vector>

#include "isam/slot_storage.h"
#include "isam/var_record.h"
#include "isam_fixture.h"

namespace isam_test {
namespace {

using namespace isam;

class DamagedChain : public IsamTest {};

TEST_F(DamagedChain, LoopUnderAnInflatedSlotCountIsReportedAtOnce) {
  constexpr int32_t L = 64;
  const std::string name = Create("LOOP", L);
  FileBlock* fb = OpenFileBlock(name, false, false, false, false);
  ASSERT_NE(fb, nullptr);
  std::array<uint8_t, L> empty{};
  for (int i = 0; i < 3; ++i) {
    int32_t ref = 0;
    ASSERT_EQ(AddSlot(fb, empty, ref), IsamOk);
  }
  ASSERT_EQ(CloseFileBlock(fb), IsamOk);

  // Slot 1 starts a record continued in slot 2; slots 2 and 3 point at each
  // other. Every piece holds no bytes, so only the loop can end the read.
  PatchI32("LOOP.DAT", 1 * L + L - 4, 2);
  Patch("LOOP.DAT", 2 * L, {1});
  PatchI32("LOOP.DAT", 2 * L + L - 4, 3);
  Patch("LOOP.DAT", 3 * L, {1});
  PatchI32("LOOP.DAT", 3 * L + L - 4, 2);
  PatchI32("LOOP.DAT", 8, 2000000000);  // slots in use, as the header claims

  fb = OpenFileBlock(name, true, false, false, false);
  ASSERT_NE(fb, nullptr);
  ASSERT_TRUE(AllocateSectionBuffer());
  std::vector<uint8_t> buffer(4000);
  size_t got = 0;
  EXPECT_EQ(ReadVarRecord(fb, 1, buffer, got), IsamStructureDamaged);
  EXPECT_EQ(ReadVarRecord(fb, 2, buffer, got), IsamStructureDamaged);
  FreeSectionBuffer();
  EXPECT_EQ(CloseFileBlock(fb), IsamOk);
}

}  // namespace
}  // namespace isam_test

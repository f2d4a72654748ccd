// The checker on an index whose header and file both claim billions of
// pages (a sparse file): the pages past the tree are faults, listed up to
// the limit, and the check ends there instead of visiting every page.
#include <filesystem>

#include "isam_fixture.h"

namespace isam_test {
namespace {

using namespace isam;

class CheckLargeFile : public IsamTest {
  bool StartEngine() const override { return false; }
};

TEST_F(CheckLargeFile, UnusedPagesOfAHugeIndexAreListedUpToTheLimit) {
  const std::string name = Create("HUGE", 32, {{4, false}});
  constexpr int32_t claimed = 2000000000;
  PatchI32("HUGE.IX", 8, claimed);  // pages in use, as the header claims
  std::error_code ec;
  std::filesystem::resize_file(Host("HUGE.IX"), (static_cast<uintmax_t>(claimed) + 1) * PageLength(4), ec);
  if (ec) GTEST_SKIP() << "no sparse file of that size here: " << ec.message();

  const CheckReport report = CheckFileBlock(name, 5);
  ASSERT_EQ(report.faults.size(), 6u);
  EXPECT_EQ(report.faults.front(), "index 1: page 1 is neither in the tree nor free");
  EXPECT_EQ(report.faults.back(), "more faults not listed");
}

}  // namespace
}  // namespace isam_test

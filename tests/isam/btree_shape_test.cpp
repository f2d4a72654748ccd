// The shape of the B-tree after the inserts and removes that split,
// redistribute, borrow and merge pages; duplicates; key status codes; and
// damaged pages met during a search.
#include <cstdio>

#include "isam/btree.h"
#include "isam/fileblock_check.h"
#include "isam/page_cache.h"
#include "isam/slot_storage.h"
#include "isam_fixture.h"

namespace isam_test {
namespace {

using namespace isam;

std::string K(int v) {
  char b[16];
  std::snprintf(b, sizeof b, "%04d", v);
  return b;
}

class BTreeShape : public IsamTest {
 protected:
  void SetUp() override {
    IsamTest::SetUp();
    name_ = Create("TREE", 32, {{4, false}, {4, true}});
    // Data slots for every reference the tests use, so the checker finds
    // each reference pointing at a slot in use.
    fb_ = OpenFileBlock(name_, false, false, false, false);
    ASSERT_NE(fb_, nullptr);
    std::vector<uint8_t> slot(32, 0);
    int32_t n = 0;
    for (int i = 0; i < 800; ++i) ASSERT_EQ(AddSlot(fb_, slot, n), IsamOk);
    ASSERT_EQ(CloseFileBlock(fb_), IsamOk);
    fb_ = OpenFileBlock(name_, false, false, false, false);
    ASSERT_NE(fb_, nullptr);
  }
  void TearDown() override {
    if (fb_ != nullptr) {
      EXPECT_EQ(CloseFileBlock(fb_), IsamOk);
      CheckReport report = CheckFileBlock(name_);
      for (const std::string& fault : report.faults) ADD_FAILURE() << fault;
    }
    IsamTest::TearDown();
  }

  IndexPage Page(int32_t n, int index = 1) {
    CachedPage* p = nullptr;
    EXPECT_EQ(TheEngine().cache.Get(*fb_, index, n, p), IsamOk);
    return p == nullptr ? IndexPage{} : p->page;
  }
  IndexPage Root(int index = 1) { return Page(fb_->desc[index].root, index); }
  // Entry counts of the root's children, left to right.
  std::vector<int> Children() {
    IndexPage root = Root();
    std::vector<int> counts;
    for (int k = 0; k <= root.m; ++k) counts.push_back(Page(root.Child(k)).m);
    return counts;
  }
  void Insert(int v) { ASSERT_EQ(InsertKey(fb_, 1, v, K(v)), IsamOk) << v; }
  void InsertRange(int from, int to, int step = 1) {
    for (int v = from; v <= to; v += step) Insert(v);
  }
  // count keys from `from` upwards, skipping the multiples of 10 already there.
  void InsertBetween(int from, int count) {
    for (int v = from; count > 0; ++v) {
      if (v % 10 != 0) {
        Insert(v);
        --count;
      }
    }
  }
  void Remove(int v) { ASSERT_EQ(RemoveKey(fb_, 1, v, K(v)), IsamOk) << v; }
  // Root 320 over the pages 10..310 and 330..630.
  void TwoPagesOf31() {
    InsertRange(10, 630, 10);
    ASSERT_EQ(Root().m, 1);
    ASSERT_EQ(Root().e[1].Key(), K(320));
    ASSERT_EQ(Children(), (std::vector<int>{31, 31}));
  }

  std::string name_;
  FileBlock* fb_ = nullptr;
};

TEST_F(BTreeShape, FullRootSplitsIntoTwoPagesOf31) {
  InsertRange(1, 62);
  EXPECT_EQ(Root().m, 62);
  EXPECT_EQ(Root().firstChild, 0);
  Insert(63);
  IndexPage root = Root();
  EXPECT_EQ(root.m, 1);
  EXPECT_EQ(root.e[1].Key(), K(32));
  EXPECT_EQ(Children(), (std::vector<int>{31, 31}));
  EXPECT_EQ(fb_->desc[1].used, 3);
}

TEST_F(BTreeShape, FullPageRedistributesIntoRightSibling) {
  TwoPagesOf31();
  InsertRange(640, 720, 10);  // right page: 40
  InsertBetween(11, 31);       // left page: 62
  ASSERT_EQ(Children(), (std::vector<int>{62, 40}));
  const int32_t used = fb_->desc[1].used;
  Insert(45);
  EXPECT_EQ(Children(), (std::vector<int>{52, 51}));
  EXPECT_EQ(Root().m, 1);
  EXPECT_EQ(fb_->desc[1].used, used) << "no page was added";
  // Left keys in order: 10..45 (36 of them), 50..310; the 53rd moves up.
  EXPECT_EQ(Root().e[1].Key(), K(210));
}

TEST_F(BTreeShape, FullLastChildUsesItsLeftSibling) {
  TwoPagesOf31();
  InsertRange(111, 119);      // left page: 40
  InsertBetween(331, 31);     // right page, the last child: 62
  ASSERT_EQ(Children(), (std::vector<int>{40, 62}));
  Insert(365);
  EXPECT_EQ(Children(), (std::vector<int>{51, 52}));
  EXPECT_EQ(Root().m, 1);
}

TEST_F(BTreeShape, FullSiblingForcesSplit) {
  TwoPagesOf31();
  InsertBetween(11, 31);   // left: 62
  InsertBetween(331, 31);  // right: 62
  ASSERT_EQ(Children(), (std::vector<int>{62, 62}));
  Insert(45);
  EXPECT_EQ(Children(), (std::vector<int>{31, 31, 62}));
  EXPECT_EQ(Root().m, 2);
}

TEST_F(BTreeShape, ShortPageMergesWithSiblingOf31) {
  TwoPagesOf31();
  InsertBetween(11, 31);
  InsertBetween(331, 31);
  Insert(45);
  ASSERT_EQ(Children(), (std::vector<int>{31, 31, 62}));
  Remove(10);
  EXPECT_EQ(Children(), (std::vector<int>{62, 62}));
  EXPECT_EQ(Root().m, 1);
  EXPECT_EQ(fb_->desc[1].freeCount, 1);
}

TEST_F(BTreeShape, MergeUnderTheRootLeavesOnePage) {
  TwoPagesOf31();
  Remove(630);
  EXPECT_EQ(Root().m, 62);
  EXPECT_EQ(Root().firstChild, 0);
  EXPECT_EQ(Root().e[32].Key(), K(320));
  EXPECT_EQ(fb_->desc[1].freeCount, 2);  // the right page and the old root
}

TEST_F(BTreeShape, ShortPageBorrowsFromRightSiblingOf40) {
  TwoPagesOf31();
  InsertRange(640, 720, 10);  // right: 330..720, 40 entries
  Remove(10);
  EXPECT_EQ(Children(), (std::vector<int>{35, 35}));
  // The separator 320 and 330..360 moved left; the right page's 5th entry went up.
  EXPECT_EQ(Root().e[1].Key(), K(370));
  EXPECT_EQ(Page(Root().firstChild).e[31].Key(), K(320));
}

TEST_F(BTreeShape, ShortLastPageBorrowsFromLeftSiblingOf40) {
  TwoPagesOf31();
  InsertRange(111, 119);  // left: 40
  Remove(630);
  EXPECT_EQ(Children(), (std::vector<int>{35, 35}));
  EXPECT_EQ(Root().e[1].Key(), K(270));
}

TEST_F(BTreeShape, RemovingFromInnerPageTakesThePredecessor) {
  TwoPagesOf31();
  InsertRange(640, 720, 10);
  Remove(320);  // the root's entry: replaced by 310 from the left leaf, which is then short
  int32_t ref = 0;
  EXPECT_EQ(SearchKey(fb_, 1, K(320), ref), IsamKeyNotFound);
  EXPECT_EQ(Children(), (std::vector<int>{35, 35}));
  EXPECT_EQ(Page(Root().firstChild).e[31].Key(), K(310));
  EXPECT_EQ(Root().e[1].Key(), K(370));
}

TEST_F(BTreeShape, RemovingFromTheRootOfThreeLevels) {
  // References repeat (the data slots number 800); the pairs stay distinct.
  for (int v = 1; v <= 4500; ++v) {
    ASSERT_EQ(InsertKey(fb_, 1, (v - 1) % 800 + 1, K(v)), IsamOk);
    ASSERT_EQ(InsertKey(fb_, 2, (v - 1) % 800 + 1, K(v % 7)), IsamOk);
  }
  for (int index : {1, 2}) {
    IndexPage root = Root(index);
    ASSERT_NE(Page(root.firstChild, index).firstChild, 0) << "three levels";
    // The predecessor comes from two levels down; every level may underflow.
    for (int k = root.m; k >= 1; --k) {
      IndexEntry e = root.e[k];
      ASSERT_EQ(RemoveKey(fb_, index, e.ref, e.Key()), IsamOk);
      int32_t ref = 0;
      if (index == 1) {
        EXPECT_EQ(SearchKey(fb_, index, e.Key(), ref), IsamKeyNotFound);
      }
    }
  }
}

TEST_F(BTreeShape, LastEntryFreesTheRoot) {
  EXPECT_EQ(RemoveKey(fb_, 1, 5, K(5)), IsamRemoveKeyNotFound);
  Insert(5);
  EXPECT_EQ(RemoveKey(fb_, 1, 6, K(6)), IsamRemoveKeyNotFound);
  Remove(5);
  EXPECT_EQ(fb_->desc[1].root, 0);
  EXPECT_EQ(fb_->desc[1].firstFree, 1);
  EXPECT_EQ(RemoveKey(fb_, 1, 5, K(5)), IsamRemoveKeyNotFound);
}

TEST_F(BTreeShape, SearchUniqueAndDuplicates) {
  for (int32_t ref : {9, 4, 7}) ASSERT_EQ(InsertKey(fb_, 2, ref, "SAME"), IsamOk);
  int32_t ref = 0;
  EXPECT_EQ(SearchKey(fb_, 2, "SAME", ref), IsamOk);
  EXPECT_EQ(ref, 4);
  EXPECT_EQ(InsertKey(fb_, 2, 7, "SAME"), IsamDuplicateKey);
  EXPECT_EQ(SearchKey(fb_, 2, "SAMD", ref), IsamKeyNotFound);
  EXPECT_EQ(SearchKey(fb_, 2, "SAMF", ref), IsamKeyNotFound);
  ASSERT_EQ(RemoveKey(fb_, 2, 4, "SAME"), IsamOk);
  EXPECT_EQ(SearchKey(fb_, 2, "SAME", ref), IsamOk);
  EXPECT_EQ(ref, 7);
  EXPECT_EQ(RemoveKey(fb_, 2, 4, "SAME"), IsamRemoveKeyNotFound);

  // Equal keys spread over several pages: the smallest reference still wins.
  for (int32_t r = 300; r >= 100; --r) ASSERT_EQ(InsertKey(fb_, 2, r, "MANY"), IsamOk);
  ASSERT_EQ(InsertKey(fb_, 2, 1, "MANX"), IsamOk);
  EXPECT_EQ(SearchKey(fb_, 2, "MANY", ref), IsamOk);
  EXPECT_EQ(ref, 100);

  Insert(77);
  EXPECT_EQ(InsertKey(fb_, 1, 78, K(77)), IsamDuplicateKey);
  EXPECT_EQ(SearchKey(fb_, 1, K(77), ref), IsamOk);
  EXPECT_EQ(ref, 77);
  EXPECT_EQ(SearchKey(fb_, 1, "", ref), IsamKeyNotFound);
  EXPECT_EQ(SearchKey(fb_, 1, K(77) + "X", ref), IsamKeyNotFound);
}

TEST_F(BTreeShape, KeyChecksComeBeforeAnyChange) {
  EXPECT_EQ(InsertKey(fb_, 1, 1, std::string(31, 'A')), IsamKeyTooLong);
  EXPECT_EQ(InsertKey(fb_, 1, 1, "ABCDE"), IsamKeyTooLong);  // index key length 4
  EXPECT_EQ(InsertKey(fb_, 0, 1, "A"), IsamBadKeyNumber);
  EXPECT_EQ(InsertKey(fb_, 3, 1, "A"), IsamBadKeyNumber);
  int32_t ref = 0;
  EXPECT_EQ(SearchKey(fb_, 3, "A", ref), IsamBadKeyNumber);
  EXPECT_EQ(RemoveKey(fb_, 0, 1, "A"), IsamBadKeyNumber);
  EXPECT_FALSE(fb_->modified);
  EXPECT_EQ(ReadFile("TREE.DAT")[20], 0);
}

TEST_F(BTreeShape, TreeSurvivesCloseAndReopen) {
  InsertRange(1, 500, 3);
  ASSERT_EQ(CloseFileBlock(fb_), IsamOk);
  CheckReport report = CheckFileBlock(name_);
  EXPECT_TRUE(report.faults.empty());
  EXPECT_EQ(report.keysPerIndex[1], 167);
  EXPECT_EQ(report.treeHeight[1], 2);
  fb_ = OpenFileBlock(name_, false, false, false, false);
  ASSERT_NE(fb_, nullptr);
  int32_t ref = 0;
  for (int v = 1; v <= 500; ++v) {
    EXPECT_EQ(SearchKey(fb_, 1, K(v), ref), (v - 1) % 3 == 0 ? IsamOk : IsamKeyNotFound) << v;
  }
}

class DamagedIndex : public BTreeShape {
 protected:
  // Root 32 over two leaves; closed, then one field patched on disk.
  void Build() {
    InsertRange(1, 63);
    root_ = fb_->desc[1].root;
    left_ = Root().firstChild;
    ASSERT_EQ(CloseFileBlock(fb_), IsamOk);
    fb_ = nullptr;
  }
  int64_t PageAt(int32_t n) const { return n * (PageLength(4) * 2); }
  void Expect(uint16_t status) {
    FileBlock* fb = OpenFileBlock(name_, false, false, false, false);
    ASSERT_NE(fb, nullptr);
    int32_t ref = 0;
    EXPECT_EQ(SearchKey(fb, 1, K(0), ref), status);
    EXPECT_EQ(InsertKey(fb, 1, 99, K(0)), status);
    EXPECT_EQ(RemoveKey(fb, 1, 5, K(5)), status);
    EXPECT_FALSE(CheckFileBlock(name_).faults.empty());
    EXPECT_EQ(CloseFileBlock(fb), IsamOk);
    // Our change attempts marked the fileblock; it was closed cleanly.
  }
  int32_t root_ = 0, left_ = 0;
};

TEST_F(DamagedIndex, CountAbove62) {
  Build();
  Patch("TREE.IX", PageAt(left_), {63, 0});
  Expect(IsamStructureDamaged);
}

TEST_F(DamagedIndex, ChildPastTheFile) {
  Build();
  PatchI32("TREE.IX", PageAt(root_) + 2, 40);
  Expect(IsamStructureDamaged);
}

TEST_F(DamagedIndex, ChildLoopingBackToTheRoot) {
  Build();
  PatchI32("TREE.IX", PageAt(left_) + 2, root_);
  Expect(IsamStructureDamaged);
}

// A root without entries over a leaf: removing from the leaf leaves it
// short, and the root has no sibling to offer.
TEST_F(DamagedIndex, RootWithoutEntries) {
  Build();
  Patch("TREE.IX", PageAt(root_), {0, 0});
  FileBlock* fb = OpenFileBlock(name_, false, false, false, false);
  ASSERT_NE(fb, nullptr);
  EXPECT_EQ(RemoveKey(fb, 1, 5, K(5)), IsamStructureDamaged);
  EXPECT_EQ(CloseFileBlock(fb), IsamOk);
}

// The same root over a full leaf: the key that does not fit finds no
// sibling to share with either.
TEST_F(DamagedIndex, RootWithoutEntriesOverAFullLeaf) {
  TwoPagesOf31();
  root_ = fb_->desc[1].root;
  ASSERT_EQ(CloseFileBlock(fb_), IsamOk);
  fb_ = nullptr;
  Patch("TREE.IX", PageAt(root_), {0, 0});
  FileBlock* fb = OpenFileBlock(name_, false, false, false, false);
  ASSERT_NE(fb, nullptr);
  int v = 1;
  for (int added = 0; added < 31; ++v) {
    if (v % 10 == 0) continue;
    ASSERT_EQ(InsertKey(fb, 1, v, K(v)), IsamOk) << v;
    ++added;
  }
  EXPECT_EQ(InsertKey(fb, 1, v, K(v)), IsamStructureDamaged);
  EXPECT_EQ(CloseFileBlock(fb), IsamOk);
}

TEST_F(DamagedIndex, TruncatedIndexFile) {
  Build();
  std::filesystem::resize_file(Host("TREE.IX"), static_cast<uintmax_t>(PageAt(left_) + 10));
  Expect(IsamShortRead);
}

}  // namespace
}  // namespace isam_test

// Thousands of random inserts and removes against an in-memory model, with
// the checker and a full comparison of every index after each batch, and
// after closing and reopening.
#include <map>
#include <random>
#include <set>

#include "isam/btree.h"
#include "isam/fileblock_check.h"
#include "isam/fileblock_reader.h"
#include "isam/slot_storage.h"
#include "isam_fixture.h"

namespace isam_test {
namespace {

using namespace isam;

struct IndexModel {
  int keyLength;
  bool duplicates;
  std::set<std::pair<std::string, int32_t>> entries;  // key order, then reference

  bool Has(const std::string& key, int32_t ref) const {
    if (duplicates) return entries.count({key, ref}) > 0;
    auto it = entries.lower_bound({key, INT32_MIN});
    return it != entries.end() && it->first == key;
  }
  // What SearchKey must give: the smallest reference of the key.
  bool Find(const std::string& key, int32_t& ref) const {
    auto it = entries.lower_bound({key, INT32_MIN});
    if (it == entries.end() || it->first != key) return false;
    ref = it->second;
    return true;
  }
};

// std::string compares as unsigned bytes, prefixes first: the index order.
class BTreeModel : public IsamTest {
 protected:
  void Run(unsigned seed, bool minimumBuffers) {
    if (minimumBuffers) {
      ASSERT_EQ(StopIsam(), IsamOk);
      ASSERT_EQ(StartIsam(0, true, 0), IsamOk);
    }
    models_ = {{30, false, {}}, {1, true, {}}, {1, false, {}}, {30, true, {}}};
    std::vector<IndexSpec> layout;
    for (const IndexModel& m : models_) layout.push_back({m.keyLength, m.duplicates});
    name_ = Create("MODEL", 24, layout);
    fb_ = OpenFileBlock(name_, false, false, false, false);
    ASSERT_NE(fb_, nullptr);
    rng_.seed(seed);

    // Grow, shrink almost to nothing, grow again: splits, redistributions,
    // borrows, merges and root changes all happen many times.
    // 3000 keys take three levels in every index with more than 256 keys.
    const size_t targets[] = {3000, 60, 2000, 0, 400};
    for (size_t target : targets) {
      for (int batch = 0; batch < 8; ++batch) {
        for (int op = 0; op < 500; ++op) Step(target);
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(Verify());
      }
    }
    ASSERT_EQ(CloseFileBlock(fb_), IsamOk);
    fb_ = nullptr;
    ASSERT_NO_FATAL_FAILURE(CompareFiles());
  }

  std::string RandomKey(int keyLength) {
    if (keyLength == 1) return std::string(1, static_cast<char>(rng_() % 256));
    // Short keys over a small alphabet: many shared prefixes and prefix keys.
    std::string key(1 + rng_() % 30, '\0');
    for (char& c : key) c = "AB\x00\xFF"[rng_() % 4];
    return key;
  }

  void Step(size_t target) {
    const bool grow = records_.size() < target || (records_.size() == target && rng_() % 2 == 0);
    if (grow || records_.empty()) {
      Insert();
    } else {
      auto it = records_.begin();
      std::advance(it, static_cast<long>(rng_() % records_.size()));
      Remove(it->first);
    }
    // A search for a random key, and a remove of an absent entry.
    size_t i = rng_() % models_.size();
    std::string key = RandomKey(models_[i].keyLength);
    int32_t want = 0, got = 0;
    bool found = models_[i].Find(key, want);
    ASSERT_EQ(SearchKey(fb_, static_cast<int>(i + 1), key, got), found ? IsamOk : IsamKeyNotFound);
    if (found) {
      ASSERT_EQ(got, want);
    }
    if (!models_[i].Has(key, 999999)) {
      ASSERT_EQ(RemoveKey(fb_, static_cast<int>(i + 1), 999999, key), IsamRemoveKeyNotFound);
    }
  }

  void Insert() {
    std::vector<uint8_t> slot(24, 0);
    int32_t ref = 0;
    ASSERT_EQ(AddSlot(fb_, slot, ref), IsamOk);
    std::vector<std::string>& keys = records_[ref];
    keys.assign(models_.size(), std::string());
    for (size_t i = 0; i < models_.size(); ++i) {
      std::string key = RandomKey(models_[i].keyLength);
      bool taken = models_[i].Has(key, ref);
      ASSERT_EQ(InsertKey(fb_, static_cast<int>(i + 1), ref, key), taken ? IsamDuplicateKey : IsamOk);
      if (taken) continue;
      models_[i].entries.insert({key, ref});
      keys[i] = key;
      present_[i].insert(ref);
    }
  }

  void Remove(int32_t ref) {
    const std::vector<std::string>& keys = records_[ref];
    for (size_t i = 0; i < models_.size(); ++i) {
      if (!present_[i].count(ref)) continue;
      ASSERT_EQ(RemoveKey(fb_, static_cast<int>(i + 1), ref, keys[i]), IsamOk);
      models_[i].entries.erase({keys[i], ref});
      present_[i].erase(ref);
    }
    ASSERT_EQ(FreeSlot(fb_, ref), IsamOk);
    records_.erase(ref);
  }

  // The checker reads the files: close (writing everything back), compare,
  // and go on with the reopened fileblock.
  void Verify() {
    ASSERT_EQ(CloseFileBlock(fb_), IsamOk);
    fb_ = nullptr;
    ASSERT_NO_FATAL_FAILURE(CompareFiles());
    fb_ = OpenFileBlock(name_, false, false, false, false);
    ASSERT_NE(fb_, nullptr);
  }

  // The checker finds the fileblock sound and every index equal to its model.
  void CompareFiles() {
    CheckReport report = CheckFileBlock(name_);
    for (const std::string& fault : report.faults) {
      ADD_FAILURE() << fault;
    }
    ASSERT_TRUE(report.faults.empty());
    EXPECT_EQ(report.slotsInUse, static_cast<int64_t>(records_.size()));
    FileBlockReader reader;
    ASSERT_EQ(reader.Open(name_), IsamOk);
    for (size_t i = 0; i < models_.size(); ++i) {
      std::vector<IndexEntry> entries;
      ASSERT_EQ(reader.ListEntries(static_cast<int>(i + 1), entries), IsamOk);
      ASSERT_EQ(entries.size(), models_[i].entries.size()) << "index " << i + 1;
      auto it = models_[i].entries.begin();
      for (const IndexEntry& e : entries) {
        ASSERT_EQ(std::string(e.Key()), it->first);
        ASSERT_EQ(e.ref, it->second);
        ++it;
      }
    }
  }

  void TearDown() override {
    if (fb_ != nullptr) {
      (void)CloseFileBlock(fb_);
    }
    IsamTest::TearDown();
  }

  std::vector<IndexModel> models_;
  std::map<int32_t, std::vector<std::string>> records_;
  std::map<size_t, std::set<int32_t>> present_;
  std::mt19937 rng_;
  std::string name_;
  FileBlock* fb_ = nullptr;
};

TEST_F(BTreeModel, RandomOperationsWithManyBuffers) { Run(1, false); }

TEST_F(BTreeModel, RandomOperationsWithEightBuffers) { Run(20261212, true); }

}  // namespace
}  // namespace isam_test

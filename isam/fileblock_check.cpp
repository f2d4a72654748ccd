/*
 * Checks a fileblock's files for consistency without changing them, collecting fault texts in a
 * CheckReport. CheckFileBlock opens the headers through a FileBlockReader and runs a Checker over
 * them. The Checker checks the data file's size and free chain, then walks each index's B-tree
 * from its root. The walk checks page ranges, entry counts, uniform leaf depth, key order and data
 * references. It then flags pages that are neither reached nor free, and last checks the dialog
 * file. The free-slot sets gathered first feed the later checks, so the order in Run matters.
 */
#include "isam/fileblock_check.h"

#include <algorithm>
#include <unordered_set>

#include "isam/file_format.h"
#include "isam/fileblock_reader.h"
#include "isam/isam_status.h"
#include "isam/journal_check.h"
#include "isam/key_order.h"

namespace isam {

namespace {

std::string StatusText(uint16_t st) { return "status " + std::to_string(st); }

// Per-index state (free_, reached_, leafDepth_, havePrev_, prev_, keys_) is reset by CheckIndex
// before each walk. dataFree_ persists from CheckData so that Visit can spot references to free
// slots.
class Checker {
 public:
  Checker(FileBlockReader& reader, CheckReport& report, size_t maxFaults)
      : r_(reader), report_(report), maxFaults_(maxFaults) {}

  void Run() {
    CheckData();
    report_.keysPerIndex.assign(r_.KeyCount() + 1, 0);
    report_.treeHeight.assign(r_.KeyCount() + 1, 0);
    for (int i = 1; i <= r_.KeyCount(); ++i) CheckIndex(i);
    if (std::string journal = CheckDialogFile(r_); !journal.empty()) Fault(journal);
  }

  void Fault(const std::string& text) {
    // For example, with maxFaults 3, faults 1 to 3 are stored, the fourth becomes "more faults not
    // listed", and later ones are dropped. The list then never exceeds maxFaults + 1 entries.
    if (report_.faults.size() < maxFaults_) {
      report_.faults.push_back(text);
    } else if (report_.faults.size() == maxFaults_) {
      report_.faults.push_back("more faults not listed");
    }
  }

 private:
  // Walks a free chain; the slots in it, or a fault.
  std::unordered_set<int32_t> FreeChain(int fileNr, const std::string& what) {
    const FileDescriptor& d = r_.Desc(fileNr);
    std::unordered_set<int32_t> chain;
    int32_t slot = d.firstFree;
    // The walk stops at the first link out of range, repeat or read failure. The count comparison
    // below still runs on the slots gathered so far, so a broken chain usually yields a second
    // fault.
    while (slot != -1) {
      if (slot < 1 || slot > d.used) {
        Fault(what + ": free chain reaches " + std::to_string(slot) + ", outside 1.." + std::to_string(d.used));
        break;
      }
      if (!chain.insert(slot).second) {
        Fault(what + ": free chain loops at " + std::to_string(slot));
        break;
      }
      int32_t next = 0;
      if (uint16_t st = r_.ReadLink(fileNr, slot, next); st != IsamOk) {
        Fault(what + ": free slot " + std::to_string(slot) + " unreadable (" + StatusText(st) + ")");
        break;
      }
      slot = next;
    }
    if (static_cast<int64_t>(chain.size()) != d.freeCount) {
      Fault(what + ": free count " + std::to_string(d.freeCount) + " but " + std::to_string(chain.size()) +
            " slots in the chain");
    }
    return chain;
  }

  void CheckData() {
    const FileDescriptor& d = r_.Desc(0);
    if (r_.MarkerSet()) Fault("data file: modified marker set (a change was never completed)");
    // Slot 0 is the header, so used slots need used + 1 slots of file. For example, 10 slots of
    // 100 bytes need 1100 bytes.
    int64_t need = (static_cast<int64_t>(d.used) + 1) * d.slotLength;
    if (r_.DataFileSize() < need) {
      Fault("data file: " + std::to_string(r_.DataFileSize()) + " bytes, " + std::to_string(d.used) +
            " slots need " + std::to_string(need));
    }
    dataFree_ = FreeChain(0, "data file");
    report_.slotsInUse = d.used - static_cast<int64_t>(dataFree_.size());
    report_.freeSlots.assign(dataFree_.begin(), dataFree_.end());
  }

  void CheckIndex(int i) {
    const FileDescriptor& d = r_.Desc(i);
    const std::string what = "index " + std::to_string(i);
    int64_t need = (static_cast<int64_t>(d.used) + 1) * r_.SuperPageLength();
    if (r_.IndexFileSize() < need) {
      Fault(what + ": index file " + std::to_string(r_.IndexFileSize()) + " bytes, " + std::to_string(d.used) +
            " pages need " + std::to_string(need));
    }
    free_ = FreeChain(i, what);
    reached_.clear();
    leafDepth_ = -1;
    havePrev_ = false;
    keys_ = 0;
    // A root of 0 is an empty index: no keys and a height of 0.
    if (d.root != 0) Walk(i, d.root, 1, true);
    report_.keysPerIndex[i] = keys_;
    report_.treeHeight[i] = leafDepth_ < 0 ? 0 : leafDepth_;
    // Pages the file does not hold were reported above.
    const int64_t held = r_.SuperPageLength() > 0 ? r_.IndexFileSize() / r_.SuperPageLength() - 1 : 0;
    // Past the pages the walk met, every page is a fault: stop once the
    // list is full, however large the file.
    for (int32_t n = 1; n <= std::min<int64_t>(d.used, held) && report_.faults.size() <= maxFaults_; ++n) {
      if (!reached_.count(n) && !free_.count(n)) {
        Fault(what + ": page " + std::to_string(n) + " is neither in the tree nor free");
      }
    }
  }

  void Walk(int i, int32_t n, int depth, bool root) {
    const FileDescriptor& d = r_.Desc(i);
    const std::string where = "index " + std::to_string(i) + ": page " + std::to_string(n);
    if (n < 1 || n > d.used) {
      Fault(where + " lies outside 1.." + std::to_string(d.used));
      return;
    }
    // A page is marked reached before its contents are read, so a cycle in child links ends here
    // instead of recursing.
    if (!reached_.insert(n).second) {
      Fault(where + " is reached twice");
      return;
    }
    if (free_.count(n)) Fault(where + " is in the tree and in the free chain");
    if (depth > MaxTreeDepth) {
      Fault(where + " lies deeper than " + std::to_string(MaxTreeDepth) + " levels");
      return;
    }
    IndexPage page;
    if (uint16_t st = r_.ReadPage(i, n, page); st != IsamOk) {
      Fault(where + " unreadable or damaged (" + StatusText(st) + ")");
      return;
    }
    // Only the root may hold fewer than 31 entries, down to 1; every page may hold up to 62.
    int low = root ? 1 : MinEntries;
    if (page.m < low || page.m > MaxEntries) {
      Fault(where + " holds " + std::to_string(page.m) + " entries, not " + std::to_string(low) + ".." +
            std::to_string(MaxEntries));
    }
    const bool leaf = page.firstChild == 0;
    for (int k = 1; k <= page.m; ++k) {
      if ((page.e[k].child == 0) != leaf) Fault(where + ": entry " + std::to_string(k) + " mixes leaf and inner");
    }
    if (leaf) {
      // The first leaf met fixes the expected depth, and every later leaf is compared against it.
      if (leafDepth_ < 0) leafDepth_ = depth;
      if (depth != leafDepth_) {
        Fault(where + " is a leaf at depth " + std::to_string(depth) + ", others at " + std::to_string(leafDepth_));
      }
    }
    // In order: child 0, entry 1, child 1, entry 2, ...
    for (int k = 0; k <= page.m; ++k) {
      if (k > 0) Visit(i, where, k, page.e[k]);
      if (!leaf && page.Child(k) != 0) Walk(i, page.Child(k), depth + 1, false);
    }
  }

  void Visit(int i, const std::string& where, int k, const IndexEntry& e) {
    const FileDescriptor& d = r_.Desc(i);
    ++keys_;
    const std::string at = where + ": entry " + std::to_string(k);
    // prev_ carries over across pages and children, so this in-order walk checks the whole index's
    // order, not just one page's.
    if (havePrev_ && CompareKeys(prev_.Key(), prev_.ref, e.Key(), e.ref, d.duplicates) >= 0) {
      Fault(at + " is out of key order" + (d.duplicates ? "" : " or a duplicate"));
    }
    prev_ = e;
    havePrev_ = true;
    // A reference must be a used data slot, 1..used, and must not lie in the data free chain.
    if (e.ref < 1 || e.ref > r_.Desc(0).used) {
      Fault(at + " refers to slot " + std::to_string(e.ref) + ", outside 1.." + std::to_string(r_.Desc(0).used));
    } else if (dataFree_.count(e.ref)) {
      Fault(at + " refers to free slot " + std::to_string(e.ref));
    }
  }

  FileBlockReader& r_;
  CheckReport& report_;
  size_t maxFaults_;
  std::unordered_set<int32_t> dataFree_;
  std::unordered_set<int32_t> free_;
  std::unordered_set<int32_t> reached_;
  int leafDepth_ = -1;
  bool havePrev_ = false;
  IndexEntry prev_;
  int64_t keys_ = 0;
};

}  // namespace

CheckReport CheckFileBlock(std::string_view name, size_t maxFaults) {
  CheckReport report;
  FileBlockReader reader;
  Checker checker(reader, report, maxFaults);
  // If the headers cannot be read, the report holds this one fault and empty counts, and no other
  // check runs.
  if (uint16_t st = reader.Open(name); st != IsamOk) {
    checker.Fault("cannot read the headers of " + std::string(name) + " (" + StatusText(st) + ")");
    return report;
  }
  checker.Run();
  return report;
}

}  // namespace isam

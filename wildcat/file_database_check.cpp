/*
 * Checks the board's file database beyond the fileblock's structure. CheckFileDatabase first takes
 * isam::CheckFileBlock's report, whose faults lead the list. BoardChecker then compares the index
 * count and key lengths with the board's layout and scans every record for slot ownership and
 * field values. It matches each index entry against the keys its record yields, and each record's
 * keys against the index entries. All faults share one cap, and keyword keys a record no longer
 * yields are counted as a note, not a fault.
 */
#include "wildcat/file_database_check.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "isam/fileblock_reader.h"
#include "isam/isam_status.h"
#include "platform/bytes.h"
#include "wildcat/file_database_scan.h"
#include "wildcat/file_keys.h"
#include "wildcat/file_record.h"

namespace wildcat {

namespace {

constexpr int32_t SecondsPerDay = 86400;
// Each keyword takes a length byte and up to ten characters, 11 bytes in all.
constexpr size_t KeywordStride = 11;

// Two hex digits per byte, so "AB" gives "4142"; an empty key shows as "(empty)".
std::string HexKey(std::string_view key) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : key) {
    out += Hex[c >> 4];
    out += Hex[c & 15];
  }
  return out.empty() ? "(empty)" : out;
}

// A length byte beyond its field's size.
void LengthFault(const std::vector<uint8_t>& bytes, size_t at, size_t most, const std::string& field,
                 std::vector<std::string>& faults) {
  // The byte at `at` is a field's length prefix; a value above `most` is reported.
  if (bytes[at] > most) {
    faults.push_back(field + " length " + std::to_string(bytes[at]) + ", at most " + std::to_string(most));
  }
}

// The keys a record must have, per index (index 6: one per keyword).
std::vector<std::set<std::string>> KeysOf(const WildcatFileRecord& r) {
  // Indexed from 1 to FileKeyCount, with entry 0 left empty; a built key that comes out empty adds
  // no entry.
  std::vector<std::set<std::string>> keys(FileKeyCount + 1);
  for (int k = 1; k < KeywordKeyNumber; ++k) {
    std::string key = BuildFileKey(r, k);
    if (!key.empty()) keys[k].insert(key);
  }
  for (const auto& keyword : r.Keywords) {
    std::string key = KeywordKey(keyword.Text());
    if (!key.empty()) keys[KeywordKeyNumber].insert(key);
  }
  return keys;
}

class BoardChecker {
 public:
  BoardChecker(isam::FileBlockReader& reader, FileDatabaseReport& report, size_t maxFaults)
      : r_(reader), report_(report), maxFaults_(maxFaults) {}

  // The list grows to maxFaults entries, structure faults included, then takes one "more faults
  // not listed" line; later faults are dropped.
  void Fault(const std::string& text) {
    if (report_.faults.size() < maxFaults_) {
      report_.faults.push_back(text);
    } else if (report_.faults.size() == maxFaults_) {
      report_.faults.push_back("more faults not listed");
    }
  }

  void Run() {
    // Too few indexes ends the check before any record is read. Key lengths shorter than the
    // board's are reported, but the check goes on.
    if (r_.KeyCount() < FileKeyCount) {
      Fault("the fileblock has " + std::to_string(r_.KeyCount()) + " indexes; the board's file database has " +
            std::to_string(FileKeyCount));
      return;
    }
    for (int k = 1; k <= FileKeyCount; ++k) {
      const int need = FileIndexSpecs[k - 1].keyLength;
      if (r_.Desc(k).keyLength < need) {
        Fault("index " + std::to_string(k) + ": key length " + std::to_string(r_.Desc(k).keyLength) +
              ", the board's keys need " + std::to_string(need));
      }
    }
    CheckRecords();
    CheckKeys();
  }

 private:
  void CheckRecords() {
    // Slot 0 holds the header, so a 1280-byte data file of 128-byte slots holds up to slot 9. The
    // scan stops at the lesser of that and the header's used count, never below 0.
    int64_t held = r_.DataFileSize() / r_.Desc(0).slotLength - 1;
    const int32_t lastSlot = static_cast<int32_t>(std::clamp<int64_t>(held, 0, r_.Desc(0).used));
    // The free slots come from the structure check, which CheckFileDatabase runs before the
    // checker.
    const std::unordered_set<int32_t> free(report_.structure.freeSlots.begin(), report_.structure.freeSlots.end());
    FileDatabaseScan scan = ScanFileDatabase(r_, lastSlot, free);
    report_.records = static_cast<int64_t>(scan.records.size());
    for (const UnreadableRecord& u : scan.unreadable) Fault(u.fault);
    if (!scan.strays.empty()) {
      Fault(std::to_string(scan.strays.size()) + " slot(s) in use belong to no record (the first: slot " +
            std::to_string(scan.strays.front()) + "); a rewrite was cut short");
    }
    std::unordered_map<int32_t, int32_t> owner;  // slot -> first slot of its record
    for (StoredFileRecord& stored : scan.records) {
      const WildcatFileRecord record = DecodeFileRecord(stored.bytes);
      const std::string name = "record " + std::to_string(stored.ref) + " (" + Printable(record.FileName.Text()) + ")";
      for (int32_t slot : stored.slots) {
        // The next record written would take a free slot over.
        if (free.count(slot)) Fault(name + ": slot " + std::to_string(slot) + " is in the free chain");
        // A slot already in the map was claimed first by another record, and the fault names that
        // record.
        auto [it, first] = owner.insert({slot, stored.ref});
        if (!first) {
          Fault(name + ": slot " + std::to_string(slot) + " belongs to record " + std::to_string(it->second) + " too");
        }
      }
      for (const std::string& f : RecordFieldFaults(stored.bytes)) Fault(name + ": " + f);
      // Only readable records get names and keys, and CheckKeys matches index entries against
      // these.
      names_[stored.ref] = name;
      keys_[stored.ref] = KeysOf(record);
    }
    // Keys that lead to an unreadable record are then not reported a second time as leading to no
    // record.
    for (const UnreadableRecord& u : scan.unreadable) unreadable_.insert(u.ref);
  }

  void CheckKeys() {
    // Every entry of every index, as (key, reference).
    std::vector<std::set<std::pair<std::string, int32_t>>> entries(FileKeyCount + 1);
    int64_t staleKeywords = 0;
    for (int k = 1; k <= FileKeyCount; ++k) {
      std::vector<isam::IndexEntry> list;
      r_.ListEntries(k, list);  // a damaged tree is the structure's fault; its readable keys are checked
      for (const isam::IndexEntry& e : list) {
        const std::string key(e.Key());
        entries[k].insert({key, e.ref});
        const std::string at = "index " + std::to_string(k) + ": key " + HexKey(key) + " ";
        auto it = keys_.find(e.ref);
        if (it == keys_.end()) {
          if (!unreadable_.count(e.ref)) {
            Fault(at + "leads to slot " + std::to_string(e.ref) + ", which holds no record");
          }
          continue;
        }
        if (it->second[k].count(key)) continue;
        if (k == KeywordKeyNumber) {
          ++staleKeywords;  // the board's update never removes a keyword's key
        } else {
          // Only the first of the record's keys for that index is shown, or "no key there" when it
          // yields none.
          const std::set<std::string>& yields = it->second[k];
          Fault(at + "leads to " + names_[e.ref] + ", which yields " +
                (yields.empty() ? std::string("no key there") : HexKey(*yields.begin())));
        }
      }
    }
    // The reverse direction covers readable records only; an unreadable record's keys are not
    // looked for.
    for (const auto& [ref, keys] : keys_) {
      for (int k = 1; k <= FileKeyCount; ++k) {
        for (const std::string& key : keys[k]) {
          // The pair must match this record's reference, so the same key leading to another record
          // does not count as present.
          if (!entries[k].count({key, ref})) {
            Fault(names_[ref] + ": index " + std::to_string(k) + " lacks its key " + HexKey(key));
          }
        }
      }
    }
    if (staleKeywords > 0) {
      report_.notes.push_back(std::to_string(staleKeywords) +
                              " keyword key(s) name a keyword their record no longer holds (the board's update "
                              "leaves them; a rebuild drops them)");
    }
  }

  isam::FileBlockReader& r_;
  FileDatabaseReport& report_;
  size_t maxFaults_;
  std::map<int32_t, std::string> names_;
  std::unordered_map<int32_t, std::vector<std::set<std::string>>> keys_;
  std::unordered_set<int32_t> unreadable_;
};

}  // namespace

// The backslash is escaped too, so every "\x" in the output starts an escape: a tab shows as
// "\x09" and a backslash as "\x5C".
std::string Printable(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 32 && c < 127 && c != '\\') {
      out += static_cast<char>(c);
    } else {
      static constexpr char Hex[] = "0123456789ABCDEF";
      out += "\\x";
      out += Hex[c >> 4];
      out += Hex[c & 15];
    }
  }
  return out;
}

std::vector<std::string> RecordFieldFaults(const std::vector<uint8_t>& bytes) {
  std::vector<std::string> faults;
  std::vector<uint8_t> fixed(bytes);
  // The copy is padded with zeros to the fixed size so every field below is read inside it. A
  // short record's length is reported by the stored-length check.
  fixed.resize(std::max(fixed.size(), FileRecordFixedSize), 0);
  const size_t extended = platform::GetU16(fixed, ExtendedLengthAt);
  if (extended > MaxExtendedLength) {
    faults.push_back("extended length " + std::to_string(extended) + ", at most " +
                     std::to_string(MaxExtendedLength));
  }
  // The stored bytes must be the fixed part plus exactly the extended length the record gives.
  if (bytes.size() != FileRecordFixedSize + extended) {
    faults.push_back("stored length " + std::to_string(bytes.size()) + ", but 291 + extended length " +
                     std::to_string(extended) + " is " + std::to_string(FileRecordFixedSize + extended));
  }
  // The name field's first byte is its length, and its characters follow.
  const size_t nameLength = fixed[FileNameAt];
  if (nameLength == 0 || nameLength > 12) {
    faults.push_back("file name length " + std::to_string(nameLength) + ", not 1..12");
  } else {
    for (size_t i = 0; i < nameLength; ++i) {
      const uint8_t c = fixed[FileNameAt + 1 + i];
      // Control characters, the blank and the path separators are refused; bytes above 127 pass.
      if (c <= ' ' || c == '\\' || c == '/' || c == ':') {
        faults.push_back("file name holds a path, a blank or a control character");
        break;
      }
    }
  }
  const int32_t size = platform::GetI32(fixed, FileSizeAt);
  if (size < 0) faults.push_back("file size " + std::to_string(size) + " is negative");
  const int32_t time = platform::GetI32(fixed, FileTimeAt);
  // The time is checked as seconds within one day, 0 to 86399.
  if (time < 0 || time >= SecondsPerDay) faults.push_back("file time " + std::to_string(time) + ", not 0..86399");
  if (platform::GetU16(fixed, AreaNumberAt) == 0) faults.push_back("area number 0 (areas count from 1)");
  LengthFault(fixed, IndexedNameAt, 25, "indexed name", faults);
  LengthFault(fixed, DescriptionAt, 60, "description", faults);
  // Keyword i's length byte lies at KeywordsAt + 11 * i, so the third keyword is at KeywordsAt +
  // 22.
  for (int i = 0; i < KeywordSlots; ++i) {
    LengthFault(fixed, KeywordsAt + KeywordStride * static_cast<size_t>(i), 10,
                "keyword " + std::to_string(i + 1), faults);
  }
  LengthFault(fixed, StoredPathAt, 79, "stored path", faults);
  return faults;
}

FileDatabaseReport CheckFileDatabase(std::string_view name, size_t maxFaults) {
  FileDatabaseReport report;
  report.structure = isam::CheckFileBlock(name, maxFaults);
  // The structure's faults open the list, so the checker's cap counts them too.
  report.faults = report.structure.faults;
  isam::FileBlockReader reader;
  // When the fileblock cannot be opened, only the structure check is reported.
  if (reader.Open(name) != isam::IsamOk) return report;  // the structure's faults say why
  BoardChecker(reader, report, maxFaults).Run();
  return report;
}

}  // namespace wildcat

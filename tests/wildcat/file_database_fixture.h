#pragma once
// Common ground of the file database update tests: the demonstration board
// in T:\WC with one record (NEWGAME.ZIP) full of bytes the program does not
// interpret, and probes that read the database with the engine directly.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "isam/fileblock_check.h"
#include "isam/isam.h"
#include "state/run_state.h"
#include "status/status_screen.h"
#include "wildcat/file_keys.h"
#include "wildcat/file_record.h"
#include "wildcat/file_update.h"
#include "wildcat/isam_retry.h"
#include "wildcat_fixture.h"

namespace wildcat_test {

inline constexpr const char* DatabaseName = "T:\\WC\\Allfiles";
inline constexpr size_t GameIndex = 3;  // NEWGAME.ZIP in DemoBoard

struct StoredFile {
  int32_t ref = 0;
  std::vector<uint8_t> bytes;
  wildcat::WildcatFileRecord Record() const { return wildcat::DecodeFileRecord(bytes); }
};

class FileDatabaseTest : public WildcatTest {
 protected:
  void SetUp() override {
    WildcatTest::SetUp();
    path_.Set("");
    spec_ = wildcat::demo::DemoBoard("T:\\WC");
    wildcat::WildcatFileRecord& game = spec_.files[GameIndex];
    ASSERT_EQ(game.FileName.Text(), "NEWGAME.ZIP");
    for (size_t i = 0; i < game.Fixed.size(); ++i) game.Fixed[i] = static_cast<uint8_t>(i * 7 + 1);
    game.StoredPath = "T:\\WC\\FILES\\UPLOADS\\";
    game.FileFlags = 0x0409;  // key 4 begins with "1"; the other bits are the board's
    for (size_t i = 0; i < 700; ++i) game.ExtendedText.push_back(static_cast<uint8_t>('A' + i % 26));
    status::SetLastStatusText({});
  }
  void TearDown() override {
    status::SetLastStatusText({});
    WildcatTest::TearDown();
  }

  // The board as ReadMakeWild finds it.
  void MakeTheBoard() {
    ASSERT_EQ(wildcat::demo::MakeBoard("T:\\WC", spec_), 0);
    wildcat::ReadMakeWild();
    ASSERT_TRUE(state::HasState(state::WildcatConfigLoaded));
    config::Config.UpdateWildcatDate = true;
  }

  static std::string Uploads(const std::string& name) { return "T:\\WC\\FILES\\UPLOADS\\" + name; }

  // Runs body on the database opened by the test itself (single user).
  template <class Body>
  static void WithDatabase(Body body) {
    bool own = !isam::TheEngine().started;
    if (own) {
      ASSERT_EQ(isam::StartIsam(0, true, 0), isam::IsamOk);
    }
    isam::FileBlock* fb = isam::OpenFileBlock(DatabaseName, false, false, false, false);
    ASSERT_NE(fb, nullptr) << isam::IsamStatus();
    ASSERT_TRUE(isam::AllocateSectionBuffer());
    body(fb);
    isam::FreeSectionBuffer();
    EXPECT_EQ(isam::CloseFileBlock(fb), isam::IsamOk);
    if (own) (void)isam::StopIsam();
  }

  static std::optional<StoredFile> ReadStored(std::string_view name) {
    std::optional<StoredFile> out;
    WithDatabase([&](isam::FileBlock* fb) {
      StoredFile f;
      if (isam::SearchKey(fb, 1, wildcat::PackFileName(name), f.ref) != isam::IsamOk) return;
      f.bytes.resize(4000);
      size_t got = 0;
      ASSERT_EQ(isam::ReadVarRecord(fb, f.ref, f.bytes, got), isam::IsamOk);
      f.bytes.resize(got);
      out = f;
    });
    return out;
  }

  // The reference an index gives for a key; -1 when it has none.
  static int32_t FindKey(int index, const std::string& key) {
    int32_t ref = -1;
    WithDatabase([&](isam::FileBlock* fb) {
      if (isam::SearchKey(fb, index, key, ref) != isam::IsamOk) ref = -1;
    });
    return ref;
  }

  // Replaces a record's stored bytes as they are, whatever they claim.
  static void StoreRaw(std::string_view name, const std::vector<uint8_t>& bytes) {
    WithDatabase([&](isam::FileBlock* fb) {
      int32_t ref = 0;
      ASSERT_EQ(isam::SearchKey(fb, 1, wildcat::PackFileName(name), ref), isam::IsamOk);
      ASSERT_EQ(isam::WriteVarRecord(fb, ref, bytes), isam::IsamOk);
    });
  }

  // The checker finds nothing wrong; the entries of each index.
  static std::vector<int64_t> ExpectSound() {
    isam::CheckReport report = isam::CheckFileBlock(DatabaseName);
    EXPECT_TRUE(report.faults.empty()) << (report.faults.empty() ? "" : report.faults.front());
    return report.keysPerIndex;
  }

  // Every key of the record leads to ref (keywords only when no other
  // record shares them).
  static void ExpectKeysOf(const wildcat::WildcatFileRecord& r, int32_t ref, bool keywords = true) {
    for (int key = 1; key <= 5; ++key) {
      std::string built = wildcat::BuildFileKey(r, key);
      if (!built.empty()) {
        EXPECT_EQ(FindKey(key, built), ref) << "key " << key;
      }
    }
    for (const auto& keyword : r.Keywords) {
      if (keywords && !keyword.Empty()) {
        EXPECT_EQ(FindKey(wildcat::KeywordKeyNumber, wildcat::KeywordKey(keyword.Text())), ref) << keyword.Text();
      }
    }
  }

  // The bytes the program does not interpret are the same; of the flags only
  // the failed bit may change.
  static void ExpectCarriedThrough(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
    ASSERT_EQ(before.size(), after.size());
    struct Range {
      size_t from, to;
    };
    const Range kept[] = {{0, 4}, {21, 36}, {42, 74}, {135, 137}, {139, 145}, {211, before.size()}};
    for (const Range& range : kept) {
      for (size_t i = range.from; i < range.to; ++i) EXPECT_EQ(before[i], after[i]) << "byte " << i;
    }
    uint16_t flagsBefore = static_cast<uint16_t>(before[137] | before[138] << 8);
    uint16_t flagsAfter = static_cast<uint16_t>(after[137] | after[138] << 8);
    EXPECT_EQ(flagsBefore & ~wildcat::FlagFailed, flagsAfter & ~wildcat::FlagFailed);
  }

  std::vector<uint8_t> DatabaseFiles() const {
    std::vector<uint8_t> bytes = HostBytes("WC/Allfiles.DAT");
    std::vector<uint8_t> index = HostBytes("WC/Allfiles.IX");
    bytes.insert(bytes.end(), index.begin(), index.end());
    return bytes;
  }

  wildcat::demo::BoardSpec spec_;
};

}  // namespace wildcat_test

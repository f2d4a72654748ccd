// The upload's record in the file database: look-up, rewrite and keys, on a
// single-user board.
#include <filesystem>

#include "config/day_number.h"
#include "file_database_fixture.h"
#include "platform/bytes.h"
#include "state/run_state.h"
#include "wildcat/makewild_record.h"

namespace {

using wildcat_test::DatabaseName;
using wildcat_test::FileDatabaseTest;
using wildcat_test::StoredFile;

// The description the fixture stores for NEWGAME.ZIP. When found_.description still equals it, the
// record was found but not rewritten.
constexpr const char* GameDescription = "A new adventure game, upload by a caller";

class FileUpdateTest : public FileDatabaseTest {
 protected:
  void SetUp() override {
    FileDatabaseTest::SetUp();
    MakeTheBoard();
  }

  // The usual call of the pipeline at the end of a file: NEWGAME.ZIP now
  // NEWGAME.ARJ in the uploads folder.
  bool UpdateGame(std::string_view newName = "NEWGAME.ARJ", bool write = true, bool failed = false,
                  std::string_view path = {}) {
    std::string where = path.empty() ? Uploads(std::string(newName)) : std::string(path);
    // The old name is passed in lower case, so every update through here also checks that look-up
    // ignores case.
    return Update("newgame.zip", newName, write, 300123, Stamp, "Great quest, with graphics", failed, where);
  }

  // One update; what it found stays in found_.
  bool Update(std::string_view oldName, std::string_view newName, bool write, int32_t size, uint32_t stamp,
              std::string_view description, bool failed, std::string_view path) {
    // The whole result is kept so tests can check duplicate and description even when rewritten is
    // false.
    found_ = wildcat::UpdateWildcatFile(oldName, newName, write, size, stamp, description, failed, path);
    return found_.rewritten;
  }

  wildcat::FileUpdateResult found_;

  // Packs 1993-03-04 10:20:30, which the rewrite must turn into FileDate DayNumber(1993, 3, 4) and
  // FileTime 37230 seconds.
  const uint32_t Stamp = platform::PackStamp(1993, 3, 4, 10, 20, 30);
};

TEST_F(FileUpdateTest, RewritesTheRecordAndItsKeys) {
  const StoredFile before = *ReadStored("NEWGAME.ZIP");
  const std::vector<int64_t> countsBefore = ExpectSound();
  state::SetRunState(state::DescriptionRead);

  ASSERT_TRUE(UpdateGame());
  EXPECT_EQ(status::LastStatusText, "Wildcat Update Successful!");
  EXPECT_FALSE(found_.duplicate);
  EXPECT_EQ(found_.description, "Great quest, with graphics");
  // A successful rewrite uses up the DescriptionRead state.
  EXPECT_FALSE(state::HasState(state::DescriptionRead));
  EXPECT_EQ(wildcat::LastIsamError, 0);
  EXPECT_FALSE(isam::TheEngine().started);

  EXPECT_FALSE(ReadStored("NEWGAME.ZIP").has_value());
  const StoredFile after = *ReadStored("NEWGAME.ARJ");
  // The record stays in its slot; only its bytes and keys change.
  EXPECT_EQ(after.ref, before.ref);
  const wildcat::WildcatFileRecord r = after.Record();
  EXPECT_EQ(r.FileName.Text(), "NEWGAME.ARJ");
  EXPECT_EQ(r.FileSize, 300123);
  EXPECT_EQ(r.FileDate, config::DayNumber(1993, 3, 4));
  EXPECT_EQ(r.FileTime, 10 * 3600 + 20 * 60 + 30);
  EXPECT_EQ(r.Description.Text(), "Great quest, with graphics");
  EXPECT_EQ(r.FileFlags, 0x0409);
  const char* keywords[] = {"GREAT", "QUEST", "WITH", "GRAPHICS", "", ""};
  for (int i = 0; i < wildcat::KeywordSlots; ++i) EXPECT_EQ(r.Keywords[i].Text(), keywords[i]) << i;
  ExpectCarriedThrough(before.bytes, after.bytes);

  ExpectKeysOf(r, after.ref);
  const wildcat::WildcatFileRecord old = before.Record();
  // None of the old record's keys 1 to 4 may still be found.
  for (int key = 1; key <= 4; ++key) EXPECT_EQ(FindKey(key, wildcat::BuildFileKey(old, key)), -1) << key;
  // Keywords that left the record keep their entries.
  EXPECT_EQ(FindKey(wildcat::KeywordKeyNumber, wildcat::KeywordKey("ADVENTURE")), after.ref);
  EXPECT_EQ(FindKey(wildcat::KeywordKeyNumber, wildcat::KeywordKey("GAME")), after.ref);

  std::vector<int64_t> counts = ExpectSound();
  // Each of keys 1 to 5 loses one entry and gains one, so their counts stay the same. Only the
  // keyword index grows, by the four new keywords.
  for (int key = 1; key <= 5; ++key) EXPECT_EQ(counts[key], countsBefore[key]) << key;
  EXPECT_EQ(counts[wildcat::KeywordKeyNumber], countsBefore[wildcat::KeywordKeyNumber] + 4);
}

TEST_F(FileUpdateTest, LookUpOnlyWritesNothing) {
  const std::vector<uint8_t> files = DatabaseFiles();
  state::SetRunState(state::DescriptionRead);
  // With write false the call returns false but still reports the stored description. It leaves
  // DescriptionRead set, sets no status and leaves the files byte for byte the same.
  EXPECT_FALSE(UpdateGame("NEWGAME.ARJ", false, true));
  EXPECT_FALSE(found_.duplicate);
  EXPECT_EQ(found_.description, GameDescription);
  EXPECT_TRUE(state::HasState(state::DescriptionRead));
  EXPECT_EQ(status::LastStatusText, "");
  EXPECT_EQ(DatabaseFiles(), files);
}

TEST_F(FileUpdateTest, NewNameOfAnotherRecordIsADuplicate) {
  const std::vector<uint8_t> files = DatabaseFiles();
  // DEMO.ARJ belongs to another record, so nothing is written and no ISAM error is left.
  EXPECT_FALSE(UpdateGame("demo.arj"));
  EXPECT_TRUE(found_.duplicate);
  EXPECT_EQ(found_.description, GameDescription);
  EXPECT_EQ(DatabaseFiles(), files);
  EXPECT_EQ(wildcat::LastIsamError, 0);
}

TEST_F(FileUpdateTest, SameNameInOtherCaseIsNoDuplicate) {
  const StoredFile before = *ReadStored("NEWGAME.ZIP");
  // A new name that differs from the old one only in case is no duplicate, and the stored name
  // stays upper case.
  ASSERT_TRUE(UpdateGame("NewGame.Zip"));
  EXPECT_FALSE(found_.duplicate);
  const StoredFile after = *ReadStored("NEWGAME.ZIP");
  EXPECT_EQ(after.Record().FileName.Text(), "NEWGAME.ZIP");
  ExpectCarriedThrough(before.bytes, after.bytes);
  ExpectKeysOf(after.Record(), after.ref);
  ExpectSound();
}

TEST_F(FileUpdateTest, DateStaysWhenDateUpdatesAreOff) {
  config::Config.UpdateWildcatDate = false;
  const wildcat::WildcatFileRecord old = ReadStored("NEWGAME.ZIP")->Record();
  ASSERT_TRUE(UpdateGame());
  const StoredFile after = *ReadStored("NEWGAME.ARJ");
  EXPECT_EQ(after.Record().FileDate, old.FileDate);
  EXPECT_EQ(after.Record().FileTime, old.FileTime);
  // The date key still points at the record under the old date.
  EXPECT_EQ(FindKey(3, wildcat::BuildFileKey(old, 3)), after.ref);
  ExpectSound();
}

// Without DescriptionRead, the stored description and keywords are kept and reported back.
TEST_F(FileUpdateTest, DescriptionAndKeywordsStayWhenNoneWasRead) {
  const wildcat::WildcatFileRecord old = ReadStored("NEWGAME.ZIP")->Record();
  ASSERT_TRUE(UpdateGame());
  const wildcat::WildcatFileRecord r = ReadStored("NEWGAME.ARJ")->Record();
  EXPECT_EQ(r.Description.Text(), GameDescription);
  EXPECT_EQ(found_.description, GameDescription);
  for (int i = 0; i < wildcat::KeywordSlots; ++i) EXPECT_EQ(r.Keywords[i].Text(), old.Keywords[i].Text());
  ExpectSound();
}

TEST_F(FileUpdateTest, KeywordsStayWithoutTheBoardsKeywordOption) {
  // With the keyword option cleared, the description is replaced but the keywords are not, and the
  // keyword index keeps its count.
  wildcat::MakeWild.WildcatOptions = 0;
  state::SetRunState(state::DescriptionRead);
  const std::vector<int64_t> countsBefore = ExpectSound();
  ASSERT_TRUE(UpdateGame());
  const wildcat::WildcatFileRecord r = ReadStored("NEWGAME.ARJ")->Record();
  EXPECT_EQ(r.Description.Text(), "Great quest, with graphics");
  EXPECT_EQ(r.Keywords[0].Text(), "ADVENTURE");
  EXPECT_EQ(r.Keywords[1].Text(), "GAME");
  EXPECT_EQ(ExpectSound()[wildcat::KeywordKeyNumber], countsBefore[wildcat::KeywordKeyNumber]);
}

TEST_F(FileUpdateTest, FailedMarkIsSetAndCleared) {
  ASSERT_TRUE(UpdateGame("NEWGAME.ARJ", true, true));
  // A failed update adds 0x0080 to the flags (0x0409 becomes 0x0489). A later update that did not
  // fail clears it again.
  EXPECT_EQ(ReadStored("NEWGAME.ARJ")->Record().FileFlags, 0x0489);
  ASSERT_TRUE(
      Update("NEWGAME.ARJ", "NEWGAME.ARJ", true, 1, Stamp, "", false, Uploads("NEWGAME.ARJ")));
  EXPECT_EQ(ReadStored("NEWGAME.ARJ")->Record().FileFlags, 0x0409);
  ExpectSound();
}

TEST_F(FileUpdateTest, FileOutsideItsAreaIsLeftAlone) {
  const std::vector<uint8_t> files = DatabaseFiles();
  // Area 2's folder; and a folder below the area's, which is not in it.
  for (const char* path : {"T:\\WC\\FILES\\UTILS\\NEWGAME.ARJ", "T:\\WC\\FILES\\UPLOADS\\SUB\\NEWGAME.ARJ"}) {
    EXPECT_FALSE(UpdateGame("NEWGAME.ARJ", true, false, path)) << path;
    EXPECT_EQ(found_.description, GameDescription);
  }
  // The other folder of area 1 is in it.
  EXPECT_TRUE(UpdateGame("NEWGAME.ARJ", true, false, "t:\\wc\\files\\new\\NEWGAME.ARJ"));
  EXPECT_NE(DatabaseFiles(), files);
}

// The board's name field holds 12 characters, so a longer name is none of
// its records. Cut to 12, GAMEPACK.ZIPX would be another caller's
// GAMEPACK.ZIP: found, marked failed, or taken for a duplicate.
TEST_F(FileUpdateTest, ANameLongerThanTheBoardsFieldFindsAndChangesNothing) {
  spec_.files.push_back(
      wildcat::demo::MakeFileRecord("GAMEPACK.ZIP", 1, 5000, 1993, 1, 1, 0, "Another caller's games"));
  MakeTheBoard();
  const std::vector<uint8_t> files = DatabaseFiles();
  state::SetRunState(state::DescriptionRead);
  // A 13-character name matches no record, so there is no description to report.
  EXPECT_FALSE(Update("GAMEPACK.ZIPX", "GAMEPACK.ZIPX", true, 1, Stamp, "Mine", true,
                                          Uploads("GAMEPACK.ZIPX")));
  EXPECT_EQ(found_.description, "");
  // Renaming to the long name finds no other record, so it is no duplicate.
  EXPECT_FALSE(Update("NEWGAME.ZIP", "GAMEPACK.ZIPX", false, 1, Stamp, "", false,
                                          Uploads("GAMEPACK.ZIPX")));
  EXPECT_FALSE(found_.duplicate);
  EXPECT_EQ(wildcat::LastIsamError, 0);
  EXPECT_EQ(DatabaseFiles(), files);
}

TEST_F(FileUpdateTest, UnknownFileChangesNothing) {
  const std::vector<uint8_t> files = DatabaseFiles();
  EXPECT_FALSE(
      Update("NOSUCH.ZIP", "NOSUCH.ARJ", true, 1, Stamp, "", false, Uploads("NOSUCH.ARJ")));
  EXPECT_EQ(found_.description, "");
  EXPECT_EQ(status::LastStatusText, "");
  EXPECT_EQ(wildcat::LastIsamError, 0);
  EXPECT_EQ(DatabaseFiles(), files);
  // An unknown file leaves the engine stopped, sets no status and sets no ISAM error.
  EXPECT_FALSE(isam::TheEngine().started);
}

TEST_F(FileUpdateTest, NothingHappensWithoutTheBoardsConfiguration) {
  const std::vector<uint8_t> files = DatabaseFiles();
  // A duplicate found before: nothing of it is left in the next answer.
  EXPECT_FALSE(UpdateGame("demo.arj"));
  ASSERT_TRUE(found_.duplicate);
  // Without the loaded board configuration the call returns a fresh result, so the earlier
  // duplicate flag is gone.
  state::ClearRunState(state::WildcatConfigLoaded);
  EXPECT_FALSE(UpdateGame());
  EXPECT_FALSE(found_.duplicate);
  EXPECT_EQ(found_.description, "");
  EXPECT_EQ(DatabaseFiles(), files);
}

TEST_F(FileUpdateTest, NoNodeNumberIsLogged) {
  OpenTestLog();
  // Node 0 without the automatic-node option cannot be resolved, so the engine is never started
  // and the error is logged.
  wildcat::MakeWild.DefaultNode = 0;
  EXPECT_FALSE(UpdateGame());
  EXPECT_FALSE(isam::TheEngine().started);
  EXPECT_NE(LogText().find("* ERROR: Getting node ID number\r\n"), std::string::npos);
}

TEST_F(FileUpdateTest, AutomaticNodeIsGivenBackOnEveryPath) {
  wildcat::MakeWild.WildcatOptions |= wildcat::AutoNodeOption;
  wildcat::MakeWild.DefaultNode = 0;
  ASSERT_TRUE(UpdateGame());
  // The automatic option takes the first free node, 2, and AUTONODE.DAT must read the same after
  // each update.
  EXPECT_EQ(wildcat::MakeWild.DefaultNode, 2);  // the first free node
  EXPECT_EQ(HostBytes("WC/AUTONODE.DAT"), (std::vector<uint8_t>{2, 1, 1}));

  // A later update keeps the node and gives it back also when it fails.
  std::filesystem::remove(host_ / "WC" / "Allfiles.IX");
  EXPECT_FALSE(UpdateGame("NEWGAME.LZH"));
  EXPECT_EQ(HostBytes("WC/AUTONODE.DAT"), (std::vector<uint8_t>{2, 1, 1}));
}

TEST_F(FileUpdateTest, MissingIndexFileFailsWithoutWriting) {
  std::filesystem::remove(host_ / "WC" / "Allfiles.IX");
  const std::vector<uint8_t> data = HostBytes("WC/Allfiles.DAT");
  EXPECT_FALSE(UpdateGame());
  EXPECT_NE(wildcat::LastIsamError, 0);
  EXPECT_FALSE(isam::TheEngine().started);
  EXPECT_EQ(HostBytes("WC/Allfiles.DAT"), data);
  // The update must not create the missing index or touch the data file.
  EXPECT_FALSE(std::filesystem::exists(host_ / "WC" / "Allfiles.IX"));
}

TEST_F(FileUpdateTest, UnreadableRecordIsReported) {
  const StoredFile game = *ReadStored("NEWGAME.ZIP");
  // The first slot's link to its continuation points past the file.
  std::vector<uint8_t> data = HostBytes("WC/Allfiles.DAT");
  // A slot starts at ref times slotLength, and its last four bytes link to the continuation.
  const size_t slot = static_cast<size_t>(game.ref) * static_cast<size_t>(spec_.slotLength);
  platform::PutI32(data, slot + static_cast<size_t>(spec_.slotLength) - 4, 0x00FFFFFF);
  WriteHost("WC/Allfiles.DAT", std::string(data.begin(), data.end()));

  state::SetRunState(state::DescriptionRead);
  EXPECT_FALSE(UpdateGame());
  // A broken chain reports IsamStructureDamaged and the status text "BTREE ERROR: 10175". It
  // writes nothing and keeps DescriptionRead for a later try.
  EXPECT_EQ(status::LastStatusText, "BTREE ERROR: 10175");
  EXPECT_EQ(wildcat::LastIsamError, isam::IsamStructureDamaged);
  EXPECT_EQ(found_.description, "");
  EXPECT_TRUE(state::HasState(state::DescriptionRead));
  EXPECT_EQ(HostBytes("WC/Allfiles.DAT"), data);
}

// A stored record is read up to 2339 bytes; it is written back only when
// what was read holds all that its extended length claims.
TEST_F(FileUpdateTest, ExtendedLengthAgainstWhatTheRecordHolds) {
  struct Case {
    const char* what;
    uint16_t extendedLength;
    size_t storedBytes;
    bool written;
  };
  // The fixed part is 291 bytes and the read buffer holds 2339, that is 291 + 2048. The first
  // case's claim fits exactly. The second claims 1000 bytes but only 100 are stored. The third
  // claims more than the buffer holds.
  const Case cases[] = {
      {"longer than the buffer, claim fits", 2048, 291 + 2048 + 300, true},
      {"claim past the chain", 1000, 291 + 100, false},
      {"claim past the buffer", 3000, 291 + 3000, false},
  };
  const std::vector<uint8_t> original = ReadStored("NEWGAME.ZIP")->bytes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> stored(original.begin(), original.begin() + 291);
    platform::PutU16(stored, wildcat::ExtendedLengthAt, c.extendedLength);
    // Filler of i % 251 makes the bytes after the fixed part recognisable.
    for (size_t i = stored.size(); i < c.storedBytes; ++i) stored.push_back(static_cast<uint8_t>(i % 251));
    StoreRaw("NEWGAME.ZIP", stored);
    wildcat::ClearLastIsamError();
    status::SetLastStatusText({});

    const bool done = UpdateGame("NEWGAME.ZIP");
    EXPECT_EQ(done, c.written);
    const StoredFile after = *ReadStored("NEWGAME.ZIP");
    if (c.written) {
      ASSERT_EQ(after.bytes.size(), wildcat::MaxFileRecordSize);
      EXPECT_EQ(after.Record().FileSize, 300123);
      // The written record keeps the stored extended bytes up to its 2339-byte end.
      EXPECT_TRUE(std::equal(after.bytes.begin() + 291, after.bytes.end(), stored.begin() + 291));
    } else {
      EXPECT_EQ(after.bytes, stored);
      EXPECT_EQ(wildcat::LastIsamError, isam::IsamStructureDamaged);
      EXPECT_EQ(status::LastStatusText, "BTREE ERROR: 10175");
    }
    ExpectSound();
  }
}

// A board whose keyword index takes shorter keys than the keywords need.
TEST_F(FileUpdateTest, KeywordThatCannotBeAddedIsLogged) {
  std::vector<isam::IndexSpec> indexes(wildcat::FileIndexSpecs.begin(), wildcat::FileIndexSpecs.end());
  // Key length 4 is shorter than the 8-byte keyword keys, so adding any keyword fails with
  // IsamKeyTooLong.
  indexes[wildcat::KeywordKeyNumber - 1].keyLength = 4;
  std::filesystem::remove(host_ / "WC" / "Allfiles.DAT");
  std::filesystem::remove(host_ / "WC" / "Allfiles.IX");
  ASSERT_EQ(isam::CreateFileBlock(DatabaseName, 128, indexes), isam::IsamOk);
  wildcat::WildcatFileRecord game = spec_.files[wildcat_test::GameIndex];
  // The stored record gets no keywords, so inserting its own keys succeeds on the short index
  // before the update runs.
  game.Keywords = {};
  WithDatabase([&](isam::FileBlock* fb) {
    std::vector<uint8_t> empty(128, 0);
    int32_t ref = 0;
    ASSERT_EQ(isam::AddSlot(fb, empty, ref), isam::IsamOk);
    ASSERT_EQ(isam::WriteVarRecord(fb, ref, wildcat::EncodeFileRecord(game)), isam::IsamOk);
    for (int key = 1; key <= 5; ++key) ASSERT_EQ(isam::InsertKey(fb, key, ref, wildcat::BuildFileKey(game, key)), 0);
  });

  OpenTestLog();
  state::SetRunState(state::DescriptionRead);
  // The record is rewritten; each of the two keywords fails on its own.
  EXPECT_TRUE(UpdateGame("NEWGAME.ZIP"));
  EXPECT_EQ(wildcat::LastIsamError, isam::IsamKeyTooLong);
  const std::string log = LogText();
  const std::string line = "# BTREE ERROR: Adding Key Words!\r\n";
  size_t first = log.find(line);
  ASSERT_NE(first, std::string::npos);
  // The log line must appear at least twice: once for each keyword that failed.
  EXPECT_NE(log.find(line, first + 1), std::string::npos);
  EXPECT_EQ(ReadStored("NEWGAME.ZIP")->Record().Description.Text(), "Great quest, with graphics");
  ExpectSound();
}

}  // namespace

namespace {

// Unlike FileUpdateTest, the board is not made in SetUp, so each test can set the save-mode byte
// first.
class SaveModeUpdateTest : public wildcat_test::FileDatabaseTest {};

// The board's save-mode byte puts a journal beside the database; it is empty
// again once the update is done.
TEST_F(SaveModeUpdateTest, UpdateThroughTheJournal) {
  spec_.makeWild.SaveModeCode = wildcat::SaveModeOn;
  MakeTheBoard();
  state::SetRunState(state::DescriptionRead);
  ASSERT_TRUE(
      wildcat::UpdateWildcatFile("NEWGAME.ZIP", "NEWGAME.ARJ", true, 5, 0, "Saved", false, Uploads("NEWGAME.ARJ"))
          .rewritten)
      << wildcat::LastIsamError;
  // Once the update is done, the journal is left one byte long.
  EXPECT_EQ(HostBytes("WC/Allfiles.DIA").size(), 1u);
  const wildcat_test::StoredFile after = *ReadStored("NEWGAME.ARJ");
  EXPECT_EQ(after.Record().Description.Text(), "Saved");
  ExpectKeysOf(after.Record(), after.ref);
  ExpectSound();
}

}  // namespace

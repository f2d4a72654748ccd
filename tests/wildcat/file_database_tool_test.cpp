// The sysop's database tool on the board's file database, as a child
// process: check finds every kind of damage the board would trip over and
// says "sound" only on an intact database; rebuild brings back a database an
// update left half done, keeping every record, and refuses while another
// process has it open.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>

#include "file_database_fixture.h"
#include "isam/btree.h"
#include "isam/var_record.h"
#include "platform/bytes.h"
#include "state/run_state.h"

namespace wildcat_test {
namespace {

using wildcat::BuildFileKey;

constexpr const char* SystemPath = "/usr/local/bin:/usr/bin:/bin";

class FileDatabaseTool : public FileDatabaseTest {
 protected:
  // Runs the tool on the board's database; its exit code, its output in out.
  int Tool(const std::string& command, std::string& out) {
    const std::filesystem::path log = host_ / "tool.out";
    const std::string line = "VELTRANE_DRIVES='T=" + host_.string() + "' " + VELTRANE_BINARY_DIR +
                             "/fileblock_tool " + command + " 'T:\\WC\\Allfiles' >" + log.string() + " 2>&1";
    const int status = std::system(line.c_str());
    out = HostText("tool.out");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The database's files, their backups and whatever a rebuild left.
  void RemoveDatabase() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(host_ / "WC")) {
      std::string name = entry.path().filename().string();
      for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      if (name.rfind("ALLFILE", 0) == 0) files.push_back(entry.path());
    }
    for (const auto& file : files) std::filesystem::remove(file);
  }

  // Writes bytes at an offset of a file of the board's folder.
  void Patch(const std::string& name, int64_t offset, const std::vector<uint8_t>& bytes) {
    std::fstream f(host_ / "WC" / name, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(offset);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static std::vector<uint8_t> Le32(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
            static_cast<uint8_t>(u >> 24)};
  }

  // Every record of the database by file name, as stored.
  std::map<std::string, std::vector<uint8_t>> AllRecords() {
    std::map<std::string, std::vector<uint8_t>> all;
    for (const wildcat::WildcatFileRecord& r : spec_.files) {
      std::optional<StoredFile> stored = ReadStored(r.FileName.Text());
      if (stored) all[r.FileName.Text()] = stored->bytes;
    }
    return all;
  }

  // The tool killed by strace at the when-th call of syscall (SIGKILL as
  // the call is entered); true when it was killed, false when it ran to
  // its end with exit code 0.
  bool ToolKilledAt(const std::string& command, const std::string& syscall, int when) {
    const std::string line = "PATH=" + std::string(SystemPath) +
                             " ASAN_OPTIONS=detect_leaks=0 VELTRANE_DRIVES='T=" + host_.string() +
                             "' strace -f -o /dev/null -e trace=" + syscall + " -e inject=" + syscall +
                             ":signal=SIGKILL:when=" + std::to_string(when) + " " + VELTRANE_BINARY_DIR +
                             "/fileblock_tool " + command + " 'T:\\WC\\Allfiles' >/dev/null 2>&1";
    const int status = std::system(line.c_str());
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    EXPECT_TRUE(code == 0 || code == 128 + SIGKILL) << syscall << " " << when << ": exit " << code;
    return code != 0;
  }

  int32_t GameRef() {
    std::optional<StoredFile> game = ReadStored("NEWGAME.ZIP");
    return game ? game->ref : 0;
  }
};

TEST_F(FileDatabaseTool, UntouchedBoardIsSound) {
  MakeTheBoard();
  std::string out;
  ASSERT_EQ(Tool("check", out), 0) << out;
  EXPECT_NE(out.find("sound"), std::string::npos) << out;
  EXPECT_NE(out.find("8 file record(s), every one with all its keys"), std::string::npos) << out;
}

// Each fixture damages a fresh board in one way the structure alone does
// not show; check must call it damaged and name the fault.
TEST_F(FileDatabaseTool, CheckFindsEveryKindOfDamage) {
  struct Case {
    const char* what;
    std::function<void()> damage;
    std::vector<const char*> expected;
  };
  const int32_t slot = 128;
  const std::vector<Case> cases = {
      {"a key leading to the wrong record",
       [&] {
         const int32_t game = GameRef();
         const int32_t other = ReadStored("DEMO.ARJ")->ref;
         const std::string key = BuildFileKey(ReadStored("NEWGAME.ZIP")->Record(), 2);
         WithDatabase([&](isam::FileBlock* fb) {
           ASSERT_EQ(isam::RemoveKey(fb, 2, game, key), isam::IsamOk);
           ASSERT_EQ(isam::InsertKey(fb, 2, other, key), isam::IsamOk);
         });
       },
       {"leads to record", "(DEMO.ARJ), which yields", "(NEWGAME.ZIP): index 2 lacks its key"}},
      {"a key for a record that has none in that index",
       [&] {
         const int32_t other = ReadStored("DEMO.ARJ")->ref;
         WithDatabase([&](isam::FileBlock* fb) { ASSERT_EQ(isam::InsertKey(fb, 5, other, "X"), isam::IsamOk); });
       },
       {"index 5: key 58 leads to record", "(DEMO.ARJ), which yields no key there"}},
      {"a record missing a key",
       [&] {
         const int32_t game = GameRef();
         const std::string key = BuildFileKey(ReadStored("NEWGAME.ZIP")->Record(), 3);
         WithDatabase([&](isam::FileBlock* fb) { ASSERT_EQ(isam::RemoveKey(fb, 3, game, key), isam::IsamOk); });
       },
       {"(NEWGAME.ZIP): index 3 lacks its key"}},
      {"a broken record chain",
       [&] {
         const int32_t game = GameRef();
         std::vector<uint8_t> first = HostBytes("WC/Allfiles.DAT");
         const int32_t next = platform::GetI32(first, static_cast<size_t>(game * slot + slot - 4));
         Patch("Allfiles.DAT", static_cast<int64_t>(next) * slot + slot - 4, Le32(9999));
       },
       {"chain reaches slot 9999"}},
      {"a record slot in the free chain",
       [&] {
         std::vector<uint8_t> data = HostBytes("WC/Allfiles.DAT");
         const int32_t next = platform::GetI32(data, static_cast<size_t>(GameRef() * slot + slot - 4));
         // The free chain begins at that slot (its first 4 bytes, the
         // record's marker and text, are no link the chain can follow).
         Patch("Allfiles.DAT", 0, Le32(next));
         Patch("Allfiles.DAT", 4, Le32(1));
       },
       {"(NEWGAME.ZIP): slot", "is in the free chain"}},
      {"two records sharing a slot",
       [&] {
         std::vector<uint8_t> data = HostBytes("WC/Allfiles.DAT");
         const int32_t readme = ReadStored("README.TXT")->ref;
         const int32_t gameNext = platform::GetI32(data, static_cast<size_t>(GameRef() * slot + slot - 4));
         const int32_t readmeNext = platform::GetI32(data, static_cast<size_t>(readme * slot + slot - 4));
         // README.TXT's second slot goes on into NEWGAME.ZIP's chain.
         Patch("Allfiles.DAT", static_cast<int64_t>(readmeNext) * slot + slot - 4, Le32(gameNext));
       },
       {"belongs to record"}},
      {"a continuation slot without its marker",
       [&] {
         std::vector<uint8_t> data = HostBytes("WC/Allfiles.DAT");
         const int32_t next = platform::GetI32(data, static_cast<size_t>(GameRef() * slot + slot - 4));
         Patch("Allfiles.DAT", static_cast<int64_t>(next) * slot, {0});
       },
       {"lacks the continuation marker"}},
      {"a truncated journal", [&] { WriteHost("WC/Allfiles.DIA", std::string("\0\xE8\x03\x00\x00xx", 7)); },
       {"damaged journal (offset 1: header image cut short)", "fails with 10180"}},
      {"a whole journal of a change cut short",
       [&] {
         // One data header image, as the journal holds it before a change.
         std::vector<uint8_t> data = HostBytes("WC/Allfiles.DAT");
         std::string journal("\0\xE8\x03\x00\x00", 5);
         journal.append(reinterpret_cast<const char*>(data.data()), 21);
         journal.append(5, '\0');
         journal.append("\xFE\xFF\xFF\xFF", 4);
         WriteHost("WC/Allfiles.DIA", journal);
       },
       {"journal of an interrupted change left behind (1 entries)"}},
      {"a garbled journal", [&] { WriteHost("WC/Allfiles.DIA", std::string("\0\x39\x05", 3)); },
       {"damaged journal (offset 1: unknown entry code 1337)"}},
      {"a description longer than its field",
       [&] {
         std::vector<uint8_t> bytes = ReadStored("NEWGAME.ZIP")->bytes;
         bytes[wildcat::DescriptionAt] = 61;
         StoreRaw("NEWGAME.ZIP", bytes);
       },
       {"(NEWGAME.ZIP): description length 61, at most 60"}},
      {"a time of day past midnight and an extended length the record lacks",
       [&] {
         std::vector<uint8_t> bytes = ReadStored("NEWGAME.ZIP")->bytes;
         platform::PutI32(bytes, wildcat::FileTimeAt, 90000);
         platform::PutU16(bytes, wildcat::ExtendedLengthAt, 900);
         StoreRaw("NEWGAME.ZIP", bytes);
       },
       {"file time 90000, not 0..86399", "stored length 991, but 291 + extended length 900 is 1191",
        "index 3: key"}},
      {"the modified marker of a change cut short", [&] { Patch("Allfiles.DAT", 20, {1}); },
       {"modified marker set"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RemoveDatabase();
    MakeTheBoard();
    c.damage();
    std::string out;
    EXPECT_EQ(Tool("check", out), 1) << out;
    EXPECT_NE(out.find("damaged"), std::string::npos) << out;
    for (const char* text : c.expected) EXPECT_NE(out.find(text), std::string::npos) << text << "\n" << out;
  }
}

// A keyword the board's update left behind (it never removes an old
// keyword's key) is no damage, but a note; the rebuild drops it.
TEST_F(FileDatabaseTool, StaleKeywordIsANoteAndGoesWithTheRebuild) {
  MakeTheBoard();
  const int32_t game = GameRef();
  WithDatabase([&](isam::FileBlock* fb) {
    ASSERT_EQ(isam::InsertKey(fb, wildcat::KeywordKeyNumber, game, wildcat::KeywordKey("FORMER")), isam::IsamOk);
  });
  std::string out;
  ASSERT_EQ(Tool("check", out), 0) << out;
  EXPECT_NE(out.find("note: 1 keyword key(s) name a keyword their record no longer holds"), std::string::npos) << out;
  ASSERT_EQ(Tool("rebuild", out), 0) << out;
  ASSERT_EQ(Tool("check", out), 0) << out;
  EXPECT_EQ(out.find("note:"), std::string::npos) << out;
  EXPECT_EQ(FindKey(wildcat::KeywordKeyNumber, wildcat::KeywordKey("FORMER")), -1);
}

// An index file destroyed: check says so, and the rebuild makes the index
// again from the records alone, with the board's own index layout.
TEST_F(FileDatabaseTool, RebuildMakesALostIndexAgain) {
  MakeTheBoard();
  const std::map<std::string, std::vector<uint8_t>> before = AllRecords();
  std::filesystem::resize_file(host_ / "WC" / "Allfiles.IX", 10);
  std::string out;
  EXPECT_EQ(Tool("check", out), 1) << out;
  EXPECT_NE(out.find("cannot read the headers"), std::string::npos) << out;
  ASSERT_EQ(Tool("rebuild", out), 0) << out;
  EXPECT_NE(out.find("8 record(s) kept"), std::string::npos) << out;
  EXPECT_EQ(Tool("check", out), 0) << out;
  EXPECT_EQ(AllRecords(), before);
}

// Bytes of the headers the engine does not use (the rest of data slot 0,
// the spare longint of each index header) are the board's: the rebuilt
// files carry them over.
TEST_F(FileDatabaseTool, RebuildKeepsTheHeadersUnusedBytes) {
  MakeTheBoard();
  const int64_t spareOfIndex3 = isam::PageLength(9) + isam::PageLength(11) + 22;
  Patch("Allfiles.DAT", 100, {0xAB, 0xCD});
  Patch("Allfiles.IX", spareOfIndex3, Le32(0x12345678));
  std::string out;
  ASSERT_EQ(Tool("rebuild", out), 0) << out;
  const std::vector<uint8_t> data = HostBytes("WC/Allfiles.DAT");
  const std::vector<uint8_t> index = HostBytes("WC/Allfiles.IX");
  EXPECT_EQ(data[100], 0xAB);
  EXPECT_EQ(data[101], 0xCD);
  EXPECT_EQ(platform::GetI32(index, static_cast<size_t>(spareOfIndex3)), 0x12345678);
  EXPECT_EQ(Tool("check", out), 0) << out;
}

// The board's own update of an upload's record, without save mode, killed
// before each of its writes in turn: whatever the kill left (the database
// untouched, or refused with 10010, keys half changed, chains half
// rewritten), one rebuild brings back a sound database in which every
// other record is kept byte for byte and the upload's record is wholly old,
// wholly new, or set aside in the reject file and reported.
TEST_F(FileDatabaseTool, RebuildAfterAnUpdateKilledAtAnyWrite) {
  const uint32_t stamp = platform::PackStamp(1993, 3, 4, 10, 20, 30);
  int killed = 0;
  int refused = 0;
  for (int at = 1;; ++at) {
    SCOPED_TRACE("killed before write " + std::to_string(at));
    RemoveDatabase();
    MakeTheBoard();
    std::map<std::string, std::vector<uint8_t>> before = AllRecords();
    const std::vector<uint8_t> oldGame = before["NEWGAME.ZIP"];
    before.erase("NEWGAME.ZIP");

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      state::SetRunState(state::DescriptionRead);
      int writes = 0;
      isam::TheEngine().beforeWrite = [&] {
        if (++writes == at) ::kill(::getpid(), SIGKILL);
        return true;
      };
      const bool done = wildcat::UpdateWildcatFile("NEWGAME.ZIP", "NEWGAME.ARJ", true, 300123, stamp,
                                                   "Great quest, with graphics", false, Uploads("NEWGAME.ARJ"))
                            .rewritten;
      ::_exit(done ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status)) {
      ASSERT_EQ(WEXITSTATUS(status), 0) << "the update failed";
      break;  // every write point has been tried
    }
    ++killed;
    ASSERT_EQ(isam::StartIsam(0, true, 0), isam::IsamOk);
    isam::FileBlock* fb = isam::OpenFileBlock(DatabaseName, false, false, false, false);
    if (fb != nullptr) {
      (void)isam::CloseFileBlock(fb);
    } else {
      EXPECT_EQ(isam::IsamStatus(), isam::IsamIndexOpenFailed);
      ++refused;
    }
    (void)isam::StopIsam();

    std::string out;
    ASSERT_EQ(Tool("rebuild", out), 0) << out;
    ASSERT_EQ(Tool("check", out), 0) << out;
    for (const auto& [name, bytes] : before) {
      std::optional<StoredFile> stored = ReadStored(name);
      ASSERT_TRUE(stored) << name;
      EXPECT_EQ(stored->bytes, bytes) << name;
    }
    std::optional<StoredFile> asOld = ReadStored("NEWGAME.ZIP");
    std::optional<StoredFile> asNew = ReadStored("NEWGAME.ARJ");
    if (asOld) {
      EXPECT_EQ(asOld->bytes, oldGame);
    } else if (asNew) {
      const wildcat::WildcatFileRecord r = asNew->Record();
      EXPECT_EQ(r.FileSize, 300123);
      EXPECT_EQ(r.Description.Text(), "Great quest, with graphics");
    } else {
      EXPECT_NE(HostText("WC/ALLFILES.REJ").find("could not be read"), std::string::npos);
    }
  }
  EXPECT_GT(killed, 5);
  EXPECT_GT(refused, 0);
}

// A record whose chain is broken cannot be read whole: the rebuild keeps
// the others, sets its slots aside in NAME.REJ and says so; the next
// rebuild adds to that file rather than replacing it.
TEST_F(FileDatabaseTool, RebuildSetsAsideARecordItCannotRead) {
  MakeTheBoard();
  std::map<std::string, std::vector<uint8_t>> before = AllRecords();
  const int32_t game = GameRef();
  const int32_t slot = 128;
  const std::vector<uint8_t> data = HostBytes("WC/Allfiles.DAT");
  const int32_t next = platform::GetI32(data, static_cast<size_t>(game * slot + slot - 4));
  Patch("Allfiles.DAT", static_cast<int64_t>(next) * slot + slot - 4, Le32(9999));

  std::string out;
  ASSERT_EQ(Tool("rebuild", out), 0) << out;
  EXPECT_NE(out.find("7 record(s) kept"), std::string::npos) << out;
  EXPECT_NE(out.find("1 record(s) could not be read and 7 slot(s) belonged to no record: their slots are in "
                     "T:\\WC\\ALLFILES.REJ"),
            std::string::npos)
      << out;
  const std::string rejects = HostText("WC/ALLFILES.REJ");
  EXPECT_NE(rejects.find("record " + std::to_string(game) + " could not be read: record " + std::to_string(game) +
                         ": chain reaches slot 9999"),
            std::string::npos)
      << rejects;
  // Every slot of the record is there: its first, the one whose link was
  // broken and the seven the broken link cut off.
  size_t slots = 0;
  for (size_t at = rejects.find("\r\nslot "); at != std::string::npos; at = rejects.find("\r\nslot ", at + 1)) ++slots;
  EXPECT_EQ(slots, 9u) << rejects;

  ASSERT_EQ(Tool("check", out), 0) << out;
  before.erase("NEWGAME.ZIP");
  EXPECT_EQ(AllRecords(), before);

  // A continuation slot past the last record that nothing points at.
  std::vector<uint8_t> stray(static_cast<size_t>(slot), 0);
  stray[0] = 1;
  stray[slot - 6] = 50;
  Patch("Allfiles.DAT", static_cast<int64_t>(std::filesystem::file_size(host_ / "WC" / "Allfiles.DAT")), stray);
  ASSERT_EQ(Tool("rebuild", out), 0) << out;
  EXPECT_NE(out.find("0 record(s) could not be read and 1 slot(s) belonged to no record"), std::string::npos) << out;
  const std::string more = HostText("WC/ALLFILES.REJ");
  EXPECT_EQ(more.substr(0, rejects.size()), rejects);
  EXPECT_GT(more.size(), rejects.size());
}

// An update without save mode killed before it closed the database: the
// record was rewritten into new slots, its old chain freed and one key
// changed, but neither headers nor index pages reached the disk and the
// modified marker stays set. Every node is refused (10010) until the
// rebuild, which keeps every record and makes every key again.
TEST_F(FileDatabaseTool, RebuildBringsBackAnUpdateCutShort) {
  MakeTheBoard();
  std::map<std::string, std::vector<uint8_t>> before = AllRecords();
  ASSERT_EQ(before.size(), 8u);
  wildcat::WildcatFileRecord renamed = ReadStored("NEWGAME.ZIP")->Record();
  const std::string oldKey = BuildFileKey(renamed, 1);
  renamed.FileName = "NEWGAME2.ZIP";
  renamed.ExtendedText.resize(1500, 'x');
  const std::vector<uint8_t> newBytes = wildcat::EncodeFileRecord(renamed);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    bool fine = isam::StartIsam(0, true, 0) == isam::IsamOk;
    isam::FileBlock* fb = isam::OpenFileBlock(DatabaseName, false, false, false, false);
    fine = fine && fb != nullptr && isam::AllocateSectionBuffer();
    int32_t ref = 0;
    fine = fine && isam::SearchKey(fb, 1, oldKey, ref) == isam::IsamOk;
    fine = fine && isam::WriteVarRecord(fb, ref, newBytes) == isam::IsamOk;
    fine = fine && isam::RemoveKey(fb, 1, ref, oldKey) == isam::IsamOk;
    fine = fine && isam::InsertKey(fb, 1, ref, BuildFileKey(renamed, 1)) == isam::IsamOk;
    if (!fine) ::_exit(3);
    ::kill(::getpid(), SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the update in the child failed";

  ASSERT_EQ(isam::StartIsam(0, true, 0), isam::IsamOk);
  EXPECT_EQ(isam::OpenFileBlock(DatabaseName, false, false, false, false), nullptr);
  EXPECT_EQ(isam::IsamStatus(), isam::IsamIndexOpenFailed);
  (void)isam::StopIsam();
  std::string out;
  EXPECT_EQ(Tool("check", out), 1) << out;

  ASSERT_EQ(Tool("rebuild", out), 0) << out;
  EXPECT_NE(out.find("rebuilt; 8 record(s) kept"), std::string::npos) << out;
  EXPECT_NE(out.find("old file kept as T:\\WC\\ALLFILES.DA~"), std::string::npos) << out;
  // The old chain, freed in memory only, is left over: its slots go to the
  // reject file, not into the database.
  EXPECT_NE(out.find("ALLFILES.REJ"), std::string::npos) << out;
  const std::string rejects = HostText("WC/ALLFILES.REJ");
  EXPECT_NE(rejects.find("rebuild of T:\\WC\\ALLFILES.DAT:\r\nslots in use that belonged to no record:\r\nslot "),
            std::string::npos)
      << rejects;

  ASSERT_EQ(Tool("check", out), 0) << out;
  EXPECT_NE(out.find("8 file record(s)"), std::string::npos) << out;
  std::map<std::string, std::vector<uint8_t>> after;
  for (const auto& [name, bytes] : before) {
    const std::string now = name == "NEWGAME.ZIP" ? "NEWGAME2.ZIP" : name;
    std::optional<StoredFile> stored = ReadStored(now);
    ASSERT_TRUE(stored) << now;
    EXPECT_EQ(stored->bytes, now == name ? bytes : newBytes) << now;
    ExpectKeysOf(stored->Record(), stored->ref, false);
  }
  EXPECT_FALSE(ReadStored("NEWGAME.ZIP"));
}

// The rebuild killed at every point where it changes a file on disk (as
// it links, renames or flushes): every node either finds the old database
// whole or refuses it with 10010, never a mix, and the next rebuild ends
// with every record kept.
TEST_F(FileDatabaseTool, RebuildKilledAnywhereLosesNothing) {
  // The board's PATH is empty in these tests: strace is looked for where
  // the system keeps it.
  if (std::system(("PATH=" + std::string(SystemPath) + " strace -V >/dev/null 2>&1").c_str()) != 0) {
    GTEST_SKIP() << "strace is not installed";
  }
  int points = 0;
  for (const char* syscall : {"link", "rename", "fsync"}) {
    for (int when = 1;; ++when) {
      SCOPED_TRACE(std::string(syscall) + " call " + std::to_string(when));
      RemoveDatabase();
      MakeTheBoard();
      // A record rewritten longer: its old chain is free, so the rebuilt
      // data file lays the records out anew and no old key fits it.
      wildcat::WildcatFileRecord game = ReadStored("NEWGAME.ZIP")->Record();
      game.ExtendedText.resize(1800, 'y');
      StoreRaw("NEWGAME.ZIP", wildcat::EncodeFileRecord(game));
      const std::map<std::string, std::vector<uint8_t>> before = AllRecords();
      if (!ToolKilledAt("rebuild", syscall, when)) break;
      ++points;
      ASSERT_EQ(isam::StartIsam(0, true, 0), isam::IsamOk);
      isam::FileBlock* fb = isam::OpenFileBlock(DatabaseName, false, false, false, false);
      const uint16_t opened = isam::IsamStatus();
      if (fb != nullptr) (void)isam::CloseFileBlock(fb);
      (void)isam::StopIsam();
      std::string out;
      if (fb != nullptr) {
        EXPECT_EQ(AllRecords(), before);
        EXPECT_EQ(Tool("check", out), 0) << out;
      } else {
        EXPECT_EQ(opened, isam::IsamIndexOpenFailed);
      }
      ASSERT_EQ(Tool("rebuild", out), 0) << out;
      EXPECT_NE(out.find("8 record(s) kept"), std::string::npos) << out;
      EXPECT_EQ(Tool("check", out), 0) << out;
      EXPECT_EQ(AllRecords(), before);
    }
  }
  EXPECT_GE(points, 8);
}

// A second real process, a node of a shared board, holding the database
// open, or holding its write lock too: the rebuild refuses and changes
// nothing; once the node has ended it goes ahead, and the clean dialog file
// it leaves lets the nodes in again.
TEST_F(FileDatabaseTool, RebuildRefusesWhileANodeHasItOpen) {
  struct Case {
    const char* what;
    bool writeLock;
    std::string refusal;
  };
  const Case cases[] = {{"open", false, "is open in process(es) "},
                        {"write-locked", true, "a node is using the file database (its locks are held)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RemoveDatabase();
    MakeTheBoard();
    int go[2];
    int ready[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      isam::SetIsamNodeNumber(2);
      bool fine = isam::StartIsam(2, true, 0) == isam::IsamOk;
      isam::FileBlock* fb = fine ? isam::OpenFileBlock(DatabaseName, false, false, false, true) : nullptr;
      fine = fb != nullptr && (!c.writeLock || isam::WriteLockFileBlock(fb) == isam::IsamOk);
      char answer = fine ? 'y' : 'n';
      (void)!::write(ready[1], &answer, 1);
      (void)!::read(go[0], &answer, 1);
      ::_exit(0);
    }
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');
    const std::vector<uint8_t> files = DatabaseFiles();
    const std::string dialog = HostText("WC/Allfiles.DIA");
    std::string out;
    EXPECT_EQ(Tool("rebuild", out), 1) << out;
    EXPECT_NE(out.find(c.refusal), std::string::npos) << out;
    if (!c.writeLock) {
      EXPECT_NE(out.find(std::to_string(child)), std::string::npos) << out;
    }
    EXPECT_EQ(DatabaseFiles(), files);
    EXPECT_EQ(HostText("WC/Allfiles.DIA"), dialog);
    EXPECT_FALSE(std::filesystem::exists(host_ / "WC" / "ALLFILES.DA~"));

    ASSERT_EQ(::write(go[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    for (int fd : {go[0], go[1], ready[0], ready[1]}) ::close(fd);
    EXPECT_EQ(Tool("rebuild", out), 0) << out;
    EXPECT_NE(out.find("old file kept as T:\\WC\\ALLFILES.DI~"), std::string::npos) << out;
    EXPECT_EQ(HostText("WC/Allfiles.DIA").size(), 1u);
    EXPECT_EQ(Tool("check", out), 0) << out;

    isam::SetIsamNodeNumber(3);
    ASSERT_EQ(isam::StartIsam(2, true, 0), isam::IsamOk);
    isam::FileBlock* fb = isam::OpenFileBlock(DatabaseName, false, false, false, true);
    ASSERT_NE(fb, nullptr) << isam::IsamStatus();
    int32_t ref = 0;
    EXPECT_EQ(isam::SearchKey(fb, 1, wildcat::PackFileName("NEWGAME.ZIP"), ref), isam::IsamOk);
    EXPECT_EQ(isam::CloseFileBlock(fb), isam::IsamOk);
    (void)isam::StopIsam();
    isam::SetIsamNodeNumber(0);
  }
}

}  // namespace
}  // namespace wildcat_test

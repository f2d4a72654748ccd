// Unpacking uploads into work directories with the real archivers, and
// hostile archives that must stay inside their work directory.
#include "app/extract_archive.h"
#include "app/upload_budget.h"
#include "app/work_directory.h"

#include "state/pipeline_state.h"
#include "steps_fixture.h"

namespace steps_test {
namespace {

class Extract : public StepsTest {
 protected:
  // Unpacks and reports the work directory; the tree is checked by the test.
  std::string Unpack(const std::string& dosPath, bool& failed) {
    std::string workDir = "left over";
    failed = false;
    app::ExtractArchive(dosPath, workDir, failed);
    return workDir;
  }
  void Clear(const std::string& workDir) {
    uint32_t stamp = 0;
    app::ClearWorkDirectory(workDir, stamp);
  }
};

TEST_F(Extract, ZipKeepsFoldersOnlyWhenTheDefaultFormatCanHoldThem) {
  Source("README.TXT", "read me\r\n");
  Source("DOCS/GUIDE.TXT", "guide\r\n");
  Zip(Host("T:\\UP\\FOO.ZIP"), {"README.TXT", "DOCS/GUIDE.TXT"});

  struct Case {
    config::MethodIndex defaultMethod;
    const char* guide;  // where the folder's member lands
  } cases[] = {{config::MethodZip, "DOCS/GUIDE.TXT"}, {config::MethodLzh, "DOCS/GUIDE.TXT"},
               {config::MethodArc, "GUIDE.TXT"}, {config::MethodNone, "GUIDE.TXT"}};
  for (const Case& c : cases) {
    config::Config.DefaultMethod = c.defaultMethod;
    bool failed = true;
    const std::string workDir = Unpack("T:\\UP\\FOO.ZIP", failed);
    EXPECT_FALSE(failed) << LogText();
    ASSERT_EQ(workDir.rfind("W:\\x", 0), 0u) << workDir;
    EXPECT_EQ(Read(Host(workDir) / "README.TXT"), "read me\r\n");
    EXPECT_EQ(Read(Host(workDir) / c.guide), "guide\r\n") << int(c.defaultMethod);
    EXPECT_EQ(status::LastStatusText, "UnCompression Successful!");
    Clear(workDir);
  }
  EXPECT_EQ(WorkDriveEntries(), 0u);
  // The upload itself is untouched.
  EXPECT_FALSE(ZipMembers(Host("T:\\UP\\FOO.ZIP")).empty());
}

TEST_F(Extract, EachFormatGetsItsArchiverCommandLine) {
  // Every archiver replaced by one that records its folder and arguments.
  const fs::path args = host_ / "src" / "ARGS";
  Tool("REC.EXE", "echo \"$PWD|$*\" > '" + args.string() + "'\n");
  config::ConfigRecord& c = config::Config;
  for (config::CommandEntry* e : {&c.ZipUnCompress, &c.ArjUnCompress, &c.LzhUnCompress, &c.ArcUnCompress,
                                  &c.PakUnCompress, &c.ZooUnCompress})
    e->Program = "REC.EXE";
  struct Case {
    const char* upload;
    config::MethodIndex defaultMethod;
    const char* switches;
    bool destination;  // the work directory is an argument, else current
    const char* after;  // what follows the work directory
  } cases[] = {
      {"FOO.ZIP", config::MethodZip, "-do", true, ""},   {"FOO.ZIP", config::MethodArc, "-o", true, ""},
      {"FOO.ARJ", config::MethodArj, "x -y", true, "/"}, {"FOO.ARJ", config::MethodNone, "e", true, "/"},
      {"FOO.LZH", config::MethodZip, "e /x1m1", true, "/"}, {"FOO.ARC", config::MethodZip, "", true, "/"},
      {"FOO.SDN", config::MethodZip, "e", true, "/"},     {"FOO.ZOO", config::MethodZip, "e", false, ""},
  };
  for (const Case& k : cases) {
    config::Config.DefaultMethod = k.defaultMethod;
    const std::string upload = std::string("T:\\UP\\") + k.upload;
    Write(Host(upload), "archive");
    bool failed = true;
    const std::string workDir = Unpack(upload, failed);
    EXPECT_FALSE(failed) << k.upload;
    const std::string work = Host(workDir).string();
    std::string expected = k.destination ? (host_ / "t").string() : work;
    expected += "|";
    expected += std::string(k.switches).empty() ? "" : std::string(k.switches) + " ";
    expected += Host(upload).string();
    if (k.destination) expected += " " + work + k.after;
    EXPECT_EQ(Read(args), expected + "\n") << k.upload << " " << int(k.defaultMethod);
    // Back in the start-up directory afterwards.
    EXPECT_EQ(platform::CurrentDirectory(), "T:\\");
    Clear(workDir);
  }
}

TEST_F(Extract, ArjAndLzhUploadsUnpack) {
  Source("README.TXT", "read me\r\n");
  Pack("arj a -y", Host("T:\\UP\\FOO.ARJ"), {"README.TXT"});
  Pack("lha a", Host("T:\\UP\\FOO.LZH"), {"README.TXT"});
  for (const char* upload : {"T:\\UP\\FOO.ARJ", "T:\\UP\\FOO.LZH"}) {
    bool failed = true;
    const std::string workDir = Unpack(upload, failed);
    EXPECT_FALSE(failed) << upload << "\n" << LogText();
    EXPECT_EQ(ReadDos(workDir + "\\README.TXT"), "read me\r\n") << upload;
    Clear(workDir);
  }
}

TEST_F(Extract, DamagedArchiveOrMissingArchiverFails) {
  Write(Host("T:\\UP\\BAD.ZIP"), "this is no zip archive at all");
  bool failed = false;
  std::string workDir = Unpack("T:\\UP\\BAD.ZIP", failed);
  EXPECT_TRUE(failed);
  EXPECT_EQ(status::LastStatusText.rfind("Extract Error: ", 0), 0u) << status::LastStatusText;
  EXPECT_NE(status::LastStatusText, "Extract Error: 0");
  EXPECT_TRUE(Contains(LogText(), status::LastStatusText + "\r\n"));
  // The work directory was made and goes in the normal way.
  EXPECT_TRUE(platform::DirectoryExists(workDir));
  Clear(workDir);

  Source("README.TXT", "x");
  Zip(Host("T:\\UP\\GOOD.ZIP"), {"README.TXT"});
  config::Config.ZipUnCompress.Program = "NOUNZIP.EXE";
  workDir = Unpack("T:\\UP\\GOOD.ZIP", failed);
  EXPECT_TRUE(failed);
  EXPECT_EQ(exec::ProgramNotFound, 1);
  const std::string log = LogText();
  EXPECT_TRUE(Contains(log, "NOUNZIP.EXE not found!")) << log;
  EXPECT_TRUE(Contains(log, "Extract Error: ")) << log;
  Clear(workDir);

  // A format without a working archiver on this system.
  Write(Host("T:\\UP\\OLD.DWC"), "DWC data");
  workDir = Unpack("T:\\UP\\OLD.DWC", failed);
  EXPECT_TRUE(failed);
  Clear(workDir);
  EXPECT_EQ(WorkDriveEntries(), 0u);
}

TEST_F(Extract, EscapingMembersAreRefusedAndNothingLandsOutside) {
  // A member that climbs out of the work directory, and one with an
  // absolute path.
  WriteStoredZip(Host("T:\\UP\\SLIP.ZIP"), {{"../../EVIL.TXT", "x"}, {"/tmp/ABS.TXT", "y"}});
  bool failed = false;
  const std::string workDir = Unpack("T:\\UP\\SLIP.ZIP", failed);
  EXPECT_TRUE(failed);
  EXPECT_FALSE(fs::exists(host_ / "EVIL.TXT"));
  EXPECT_FALSE(fs::exists(host_ / "w" / "EVIL.TXT"));
  EXPECT_FALSE(fs::exists(host_ / "t" / "EVIL.TXT"));
  EXPECT_FALSE(fs::exists("/tmp/ABS.TXT"));
  Clear(workDir);

  // The same kind of archive with a plain name unpacks: the names were the
  // reason.
  WriteStoredZip(Host("T:\\UP\\PLAIN.ZIP"), {{"PLAIN.TXT", "ok"}});
  const std::string plain = Unpack("T:\\UP\\PLAIN.ZIP", failed);
  EXPECT_FALSE(failed);
  EXPECT_EQ(Read(Host(plain) / "PLAIN.TXT"), "ok");
  Clear(plain);
  EXPECT_EQ(WorkDriveEntries(), 0u);
}

TEST_F(Extract, ZipBombStopsAtTheLimit) {
  ::setenv("VELTRANE_EXTRACT_MAX_BYTES", "1000000", 1);
  Source("ZEROS.BIN", std::string(8u << 20, '\0'));
  Zip(Host("T:\\UP\\BOMB.ZIP"), {"ZEROS.BIN"});
  bool failed = false;
  const std::string workDir = Unpack("T:\\UP\\BOMB.ZIP", failed);
  ::unsetenv("VELTRANE_EXTRACT_MAX_BYTES");
  EXPECT_TRUE(failed);
  EXPECT_TRUE(Contains(LogText(), "Extract Error: "));
  Clear(workDir);
  EXPECT_EQ(WorkDriveEntries(), 0u);
}

// A configured archiver that knows no limits is measured afterwards: what
// it wrote counts against the upload's budget all the same.
TEST_F(Extract, WhatAnyArchiverWritesIsChargedToTheUploadsBudget) {
  Tool("RAWUNZIP.EXE", "head -c 600000 /dev/zero > \"$3/ONE.DAT\"\nhead -c 600000 /dev/zero > \"$3/TWO.DAT\"\n");
  config::Config.ZipUnCompress.Program = "RAWUNZIP.EXE";
  WriteStoredZip(Host("T:\\UP\\ANY.ZIP"), {{"ANY.TXT", "any"}});
  ::setenv("VELTRANE_UPLOAD_MAX_BYTES", "2000000", 1);
  app::StartUploadBudget();
  ::unsetenv("VELTRANE_UPLOAD_MAX_BYTES");

  bool failed = true;
  std::string workDir = Unpack("T:\\UP\\ANY.ZIP", failed);
  EXPECT_FALSE(failed) << LogText();
  EXPECT_EQ(app::Budget.usedBytes, 1200000u);
  EXPECT_EQ(app::Budget.usedFiles, 2u);
  Clear(workDir);

  workDir = Unpack("T:\\UP\\ANY.ZIP", failed);
  EXPECT_TRUE(failed);
  EXPECT_TRUE(app::Budget.exceeded);
  EXPECT_EQ(status::LastStatusText, "FAILED: Upload unpacks too large!");
  EXPECT_TRUE(Contains(LogText(), "ANY.ZIP NOT Unpacked: upload unpacks to more than 2000000 bytes or 20000 files!\r\n"));
  Clear(workDir);

  // Once passed, nothing more of the upload is unpacked.
  workDir = Unpack("T:\\UP\\ANY.ZIP", failed);
  EXPECT_TRUE(failed);
  Clear(workDir);
  EXPECT_EQ(WorkDriveEntries(), 0u);
}

TEST_F(Extract, MemberNamedLikeACommandIsOnlyAName) {
  // The member's name would run commands if it ever reached a shell.
  const fs::path canary = host_ / "src" / "CANARY";
  Write(canary, "alive");
  Source("IN.TXT", "inner");
  Zip(host_ / "src" / ";rm -rf ~;.zip", {"IN.TXT"});
  Zip(Host("T:\\UP\\OUTER.ZIP"), {";rm -rf ~;.zip"});
  const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("HOME", (host_ / "src").c_str(), 1);

  bool failed = true;
  const std::string outer = Unpack("T:\\UP\\OUTER.ZIP", failed);
  ASSERT_FALSE(failed) << LogText();
  std::vector<platform::DirEntry> members;
  ASSERT_EQ(platform::FindFiles(outer + "\\*.*", platform::AttrArchive, members), 0);
  ASSERT_EQ(members.size(), 1u);
  // DOS sees it under an alias that still ends in .ZIP, so it is unpacked
  // as the archive it is, one level down.
  const std::string alias = members[0].name;
  EXPECT_NE(alias.find('~'), std::string::npos) << alias;
  state::SetNestingLevel(1);
  const std::string inner = Unpack(outer + "\\" + alias, failed);
  state::SetNestingLevel(0);
  EXPECT_FALSE(failed) << LogText();
  EXPECT_EQ(Read(Host(inner) / "IN.TXT"), "inner");
  ::setenv("HOME", savedHome.c_str(), 1);
  EXPECT_EQ(Read(canary), "alive");
  Clear(inner);
  Clear(outer);
  EXPECT_EQ(WorkDriveEntries(), 0u);
}

}  // namespace
}  // namespace steps_test

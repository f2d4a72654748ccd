// What the pipeline does with an archive's contents and with pictures and
// disk images: the description into the board's record, DESC.SDI and the
// add list into the repacked archive, images converted, TeleDisk images
// tested inside an archive, and a missing tool.
#include "app/process_file.h"
#include "pipeline_fixture.h"
#include "state/pipeline_state.h"
#include "state/run_state.h"
#include "wildcat/file_update.h"

namespace pipeline_test {
namespace {

class PipelineMembersTest : public PipelineTest {
 protected:
  // Asks UpdateWildcatFile about the board's record, passing the name as both of its name
  // arguments plus the path the upload would have, and keeps only the description it returns; the
  // tests below compare that text against what the pipeline should have written.
  static std::string BoardDescription(const std::string& name) {
    return wildcat::UpdateWildcatFile(name, name, false, 0, 0, "", false, Upload(name)).description;
  }
};

// The first line of FILE_ID.DIZ is 70 characters; only that line counts, and it is cut to 60 by
// plain count, so the kept text ends "full of " with its trailing blank. The log and the board's
// record must both hold exactly that cut.
TEST_F(PipelineMembersTest, FileIdDizBecomesTheBoardsDescriptionCutTo60) {
  MakeBoard();
  const std::string line = "A brand new adventure: caves, dragons and a dungeon full of gold coins";
  // Guards the premise: a line of 60 characters or fewer would pass without any cut taking place.
  ASSERT_GT(line.size(), 60u);
  Source("FILE_ID.DIZ", line + "\r\nsecond line\r\n");
  Source("GAME.EXE", std::string(3000, 'G'));
  Zip(Host(Upload("NEWGAME.ZIP")), {"FILE_ID.DIZ", "GAME.EXE"});

  app::ProcessFile(Upload("NEWGAME.ZIP"));

  std::string log = LogText();
  EXPECT_TRUE(Contains(log, "  WC! DESC: " + line.substr(0, 60) + "\r\n")) << log;
  // The upload is already a ZIP, so the record stays under the same name, NEWGAME.ZIP.
  EXPECT_EQ(BoardDescription("NEWGAME.ZIP"), line.substr(0, 60));
  EXPECT_EQ(WorkDriveEntries(), 0u);
}

TEST_F(PipelineMembersTest, RepackedArchiveGetsDescSdiAndTheAddedFiles) {
  MakeBoard();
  // Writing DESC.SDI only happens when WriteDescWhen covers this kind of run, so the test sets it
  // to UploadBatch.
  config::Config.WriteDescWhen = config::ActivityWhen::UploadBatch;
  Write(Host("T:\\ADS\\BOARD.TXT"), "Visit the demo board!\r\n");
  // VELTRANE.ADD lists files to add by full path; the expected members show BOARD.TXT goes in
  // under its bare name.
  Write(Host("T:\\VELTRANE.ADD"), "T:\\ADS\\BOARD.TXT\r\n");
  Source("GAME.EXE", std::string(3000, 'G'));
  Source("ADVERT.TXT", "Another board's advert\r\n");
  Zip(Host(Upload("NEWGAME.ZIP")), {"GAME.EXE", "ADVERT.TXT"});
  // VELTRANE.DEL names a member to drop; it is read while processing, so writing it after the
  // archive is made is enough.
  Write(Host("T:\\VELTRANE.DEL"), "ADVERT.TXT\r\n");

  app::ProcessFile(Upload("NEWGAME.ZIP"));

  std::vector<std::string> members = ZipMembers(Host(Upload("NEWGAME.ZIP")));
  std::sort(members.begin(), members.end());
  // Sorted above so the check does not depend on the packer's member order: ADVERT.TXT is gone,
  // BOARD.TXT and DESC.SDI are added.
  EXPECT_EQ(members, (std::vector<std::string>{"BOARD.TXT", "DESC.SDI", "GAME.EXE"}));
  ASSERT_EQ(Shell(host_ / "src", "unzip -q -o '" + Host(Upload("NEWGAME.ZIP")).string() + "' DESC.SDI"), 0);
  // None of the files this test writes holds this text, so it reaches DESC.SDI from the board
  // MakeBoard sets up, not from the upload.
  EXPECT_TRUE(Contains(Read(host_ / "src" / "DESC.SDI"), "A new adventure game, upload by a caller"));
  EXPECT_TRUE(Contains(LogText(), "NEWGAME.ZIP OK! "));
}

TEST_F(PipelineMembersTest, JpgBecomesGif) {
  MakeBoard();
  // ImageMagick's convert makes a small real JPEG, so the conversion has a genuine picture to work
  // on.
  ASSERT_EQ(Shell(host_ / "src", "convert -size 64x48 gradient:red-blue SUNSET.JPG"), 0);
  fs::copy_file(host_ / "src" / "SUNSET.JPG", Host(Upload("SUNSET.JPG")));
  config::Config.ImageWhen = config::ActivityWhen::UploadBatch;
  config::Config.JpgToGifSelect = true;
  config::Config.GifLiteSelect = true;
  config::Config.SelectiveScan = true;

  app::ProcessFile(Upload("SUNSET.JPG"));

  EXPECT_EQ(state::TargetExtension, ".GIF");
  ASSERT_TRUE(fs::exists(Host(Upload("SUNSET.GIF")))) << LogText();
  // A real GIF starts with "GIF", so this shows a converted picture rather than a renamed JPEG.
  EXPECT_EQ(Read(Host(Upload("SUNSET.GIF"))).substr(0, 3), "GIF");
  // With SelectiveScan set, the converted file's whole path goes into VELTRANE.DID, one CRLF-ended
  // line.
  EXPECT_EQ(Read(Host("T:\\VELTRANE.DID")), Upload("SUNSET.GIF") + "\r\n");
  std::string log = LogText();
  EXPECT_TRUE(Contains(log, "SUNSET.GIF OK! ")) << log;
  EXPECT_EQ(state::RunResult, state::NothingFailed);

  // PICTURE.GIF is on the board already: a JPG of that name is refused.
  fs::copy_file(host_ / "src" / "SUNSET.JPG", Host(Upload("PICTURE.JPG")));
  // Conversion would give PICTURE.GIF, a name the board holds already; the refusal names the JPG,
  // and no GIF is left behind.
  app::ProcessFile(Upload("PICTURE.JPG"));
  EXPECT_TRUE(Contains(LogText(), "PICTURE.JPG already exists in Wildcat Database!"));
  EXPECT_FALSE(fs::exists(Host(Upload("PICTURE.GIF"))));
}

// The checker cannot pass an image on this system: a member image fails
// alone, an uploaded one fails the upload.
TEST_F(PipelineMembersTest, TeleDiskImagesAreTested) {
  MakeUploads();
  // The same short, invalid content serves both as an archive member and as a standalone upload
  // further down.
  Source("DISK.TD0", "TD\x00\x15 not much of a disk image");
  Source("README.TXT", "a disk\r\n");
  Zip(Host(Upload("DISKS.ZIP")), {"DISK.TD0", "README.TXT"});
  fs::copy_file(host_ / "src" / "DISK.TD0", Host(Upload("DISK.TD0")));

  app::ProcessFile(Upload("DISKS.ZIP"));
  std::string log = LogText();
  EXPECT_TRUE(Contains(log, "Failed TeleDisk Test!  Dos Error: ")) << log;
  EXPECT_TRUE(Contains(log, "DISKS.ZIP OK! ")) << log;
  // The member's failed test is logged but leaves the upload's result untouched, and both members
  // go back into the archive.
  EXPECT_EQ(state::RunResult, state::NothingFailed);
  EXPECT_EQ(ZipMembers(Host(Upload("DISKS.ZIP"))).size(), 2u);

  // No reset is needed before this call: the first upload left NothingFailed, so FileFailed can
  // only come from this one.
  app::ProcessFile(Upload("DISK.TD0"));
  EXPECT_EQ(state::TargetExtension, ".TD0");
  EXPECT_FALSE(Contains(LogText(), "DISK.TD0 OK! "));
  EXPECT_EQ(state::RunResult, state::FileFailed);
  // The failed image stays where it was, because the fixture sets FailedDisposition to None.
  EXPECT_TRUE(fs::exists(Host(Upload("DISK.TD0"))));
  EXPECT_EQ(WorkDriveEntries(), 0u);
}

TEST_F(PipelineMembersTest, MissingUnpackerFailsTheUploadAndKeepsIt) {
  MakeUploads();
  Source("README.TXT", "hello\r\n");
  Zip(Host(Upload("FOO.ZIP")), {"README.TXT"});
  // The bytes are taken before processing so the upload can be shown unchanged afterwards, not
  // merely still present.
  const std::string before = Read(Host(Upload("FOO.ZIP")));
  // An unpacker name that cannot be found makes the failure come from the missing tool, not from
  // the archive.
  config::Config.ZipUnCompress.Program = "NOUNZIP.EXE";

  app::ProcessFile(Upload("FOO.ZIP"));

  std::string log = LogText();
  EXPECT_TRUE(Contains(log, "NOUNZIP.EXE not found!\r\n")) << log;
  EXPECT_FALSE(Contains(log, " OK! ")) << log;
  EXPECT_EQ(Read(Host(Upload("FOO.ZIP"))), before);
  EXPECT_EQ(state::RunResult, state::FileFailed);
  EXPECT_EQ(WorkDriveEntries(), 0u);
}

}  // namespace
}  // namespace pipeline_test

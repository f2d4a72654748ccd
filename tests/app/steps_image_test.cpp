// Pictures converted, tested and shrunk with the real image front-ends, and
// TeleDisk images tested, with tools whose verdict a test chooses where the
// real ones cannot give it.
#include "app/extract_archive.h"
#include "app/image_steps.h"
#include "app/teledisk.h"
#include "app/work_directory.h"

#include "state/pipeline_state.h"
#include "steps_fixture.h"

namespace steps_test {
namespace {

class Images : public StepsTest {
 protected:
  void SetUp() override {
    StepsTest::SetUp();
    config::ConfigRecord& c = config::Config;
    c.ImageWhen = config::ActivityWhen::UploadBatch;
    c.JpgToGifSelect = c.GifTestSelect = c.GifLiteSelect = c.GifToJpgSelect = false;
    c.SelectiveScan = true;
  }
  // A real picture made by ImageMagick.
  void Picture(const std::string& dos) {
    const fs::path host = Host(dos);
    fs::create_directories(host.parent_path());
    ASSERT_EQ(Shell(host.parent_path(), "/usr/bin/convert -size 40x30 gradient:red-blue '" + host.string() + "'"), 0);
  }
  struct Outcome {
    std::string result;
    bool failed = false;
  };
  static Outcome Process(const std::string& path) {
    Outcome o{"unset", true};
    app::ProcessImage(path, o.result, o.failed);
    return o;
  }
  std::string DidList() const { return Read(Host("T:\\VELTRANE.DID")); }
};

TEST_F(Images, JpgBecomesGifAndIsShrunk) {
  config::Config.JpgToGifSelect = true;
  config::Config.GifLiteSelect = true;
  Picture("T:\\UP\\FOO.JPG");
  const Outcome o = Process("T:\\UP\\FOO.JPG");
  EXPECT_FALSE(o.failed) << LogText();
  EXPECT_EQ(o.result, "T:\\UP\\FOO.GIF");
  EXPECT_TRUE(fs::exists(Host("T:\\UP\\FOO.GIF")));
  EXPECT_TRUE(Contains(LogText(), "T:\\UP\\FOO.GIF Passed GIFLite compression!\r\n"));
  EXPECT_EQ(DidList(), "T:\\UP\\FOO.GIF\r\n");
  EXPECT_EQ(platform::CurrentDirectory(), "T:\\");
}

TEST_F(Images, GifBecomesJpgUnlessTheJpgExists) {
  config::Config.GifToJpgSelect = true;
  Picture("T:\\UP\\FOO.GIF");
  Outcome o = Process("T:\\UP\\FOO.GIF");
  EXPECT_FALSE(o.failed);
  EXPECT_EQ(o.result, "T:\\UP\\FOO.JPG");
  EXPECT_TRUE(Contains(LogText(), "T:\\UP\\FOO.JPG Passed GIF2JPG conversion!\r\n"));

  // Now FOO.JPG is there: nothing converted, and no failure.
  o = Process("T:\\UP\\FOO.GIF");
  EXPECT_FALSE(o.failed);
  EXPECT_EQ(o.result, "T:\\UP\\FOO.GIF");
  EXPECT_EQ(status::LastStatusText, "FOO.JPG already exists!");
  EXPECT_TRUE(Contains(LogText(), "T:\\UP\\FOO.GIF FOO.JPG already exists!\r\n"));
}

TEST_F(Images, ToolVerdicts) {
  // The test tool and the shrinker replaced by ones with a chosen verdict;
  // the full exit status counts, so a tool killed by a signal fails too.
  // The shrinker's body, or "missing" (not installed) or "off" (not selected).
  struct Case {
    const char* test;
    const char* lite;
    bool failed;
    const char* status;
  } cases[] = {
      {"exit 0", "exit 0", false, "Passed GIFLite compression!"},
      {"exit 1", "exit 0", true, "Passed GIFLite compression!"},  // a failure stays
      {"exit 0", "exit 3", false, "Image Too Big for UnReg. GIFLite!"},
      {"exit 0", "exit 2", true, "Failed GIFLite! Dos Error: 2"},
      {"exit 0", "exit 9", false, "Using GIFLite to compress GIF file!"},
      {"exit 0", "missing", false, "MYLITE.EXE not found!"},
      {"exit 1", "off", true, "Failed GIFTest! Dos Error: 1"},
      {"kill -9 $$", "off", true, "Failed GIFTest! Dos Error: 393"},
  };
  config::Config.GifTestSelect = true;
  config::Config.GifTest.Program = "MYTEST.EXE";
  config::Config.GifLite.Program = "MYLITE.EXE";
  Picture("T:\\UP\\FOO.GIF");
  for (const Case& c : cases) {
    const std::string lite = c.lite;
    Tool("MYTEST.EXE", std::string(c.test) + "\n");
    fs::remove(host_ / "src" / "MYLITE.EXE");
    if (lite != "missing" && lite != "off") Tool("MYLITE.EXE", lite + "\n");
    config::Config.GifLiteSelect = lite != "off";
    const Outcome o = Process("T:\\UP\\FOO.GIF");
    EXPECT_EQ(o.failed, c.failed) << c.test << " / " << lite;
    EXPECT_EQ(status::LastStatusText, c.status) << c.test << " / " << lite;
    EXPECT_EQ(o.result, "T:\\UP\\FOO.GIF");
  }
  EXPECT_TRUE(Contains(LogText(), "T:\\UP\\FOO.GIF Failed GIFTest! Dos Error: 393\r\n"));

  // The real test tool on a damaged picture.
  config::Config.GifTest.Program = "GIFTEST.EXE";
  config::Config.GifLiteSelect = false;
  Write(Host("T:\\UP\\BAD.GIF"), "GIF89a and nothing more");
  const Outcome o = Process("T:\\UP\\BAD.GIF");
  EXPECT_TRUE(o.failed);
  EXPECT_EQ(status::LastStatusText, "Failed GIFTest! Dos Error: 1");
}

TEST_F(Images, NothingHappensWhenImagesAreNotDue) {
  config::Config.JpgToGifSelect = true;
  config::Config.ImageWhen = config::ActivityWhen::Never;
  Picture("T:\\UP\\FOO.JPG");
  const Outcome o = Process("T:\\UP\\FOO.JPG");
  EXPECT_FALSE(o.failed);
  EXPECT_EQ(o.result, "T:\\UP\\FOO.JPG");
  EXPECT_FALSE(fs::exists(Host("T:\\UP\\FOO.GIF")));
  EXPECT_EQ(LogText(), "");
  EXPECT_FALSE(fs::exists(Host("T:\\VELTRANE.DID")));
}

TEST_F(Images, TeleDiskImagesAreTested) {
  config::Config.SelectiveScan = true;
  Write(Host("T:\\UP\\DISK.TD0"), "TD disk image");
  std::string result;
  bool failed = false;
  // The checker this system ships cannot check and says so.
  app::TestTeleDisk("T:\\UP\\DISK.TD0", result, failed);
  EXPECT_TRUE(failed);
  EXPECT_EQ(result, "T:\\UP\\DISK.TD0");
  EXPECT_EQ(status::LastStatusText.rfind("Failed TeleDisk Test!  Dos Error: ", 0), 0u);
  EXPECT_NE(status::LastStatusText, "Failed TeleDisk Test!  Dos Error: 0");
  EXPECT_TRUE(Contains(LogText(), status::LastStatusText + "\r\n"));
  EXPECT_EQ(DidList(), "T:\\UP\\DISK.TD0\r\n");

  // A checker that passes the image, for an image inside an archive: it is
  // tested in the work directory and is not entered in the did-list.
  Tool("TDOK.EXE", "test -f \"$1\"\n");
  config::Config.Td0Test.Program = "TDOK.EXE";
  Source("DISK.TD3", "TD disk image");
  Zip(Host("T:\\UP\\DISKS.ZIP"), {"DISK.TD3"});
  std::string workDir;
  app::ExtractArchive("T:\\UP\\DISKS.ZIP", workDir, failed);
  ASSERT_FALSE(failed);
  state::SetNestingLevel(1);
  app::TestTeleDisk(workDir + "\\DISK.TD3", result, failed);
  state::SetNestingLevel(0);
  EXPECT_FALSE(failed);
  EXPECT_EQ(status::LastStatusText, "Passed TeleDisk Test!");
  EXPECT_EQ(DidList(), "T:\\UP\\DISK.TD0\r\n");
  uint32_t stamp = 0;
  app::ClearWorkDirectory(workDir, stamp);
}

}  // namespace
}  // namespace steps_test

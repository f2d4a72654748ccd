// The image front-ends (GIF2JPG, JPG2GIF, GIFTEST, GIFLITE) and the TeleDisk
// checker, run as the board runs them: in the picture's folder, with the
// bare file name, on pictures ImageMagick makes here.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frontends/lib/image_magick.h"
#include "frontends/lib/run_tool.h"

namespace fs = std::filesystem;

namespace {

std::string Exe(const std::string& name) { return std::string(VELTRANE_BINARY_DIR) + "/" + name; }

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ImageFrontEnds : public testing::Test {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(testing::TempDir()) /
           (std::string("image_") + info->name() + "_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A picture made by ImageMagick: a gradient has enough colours to be
  // worth shrinking and converting.
  void Make(const std::string& name, const std::string& spec = "gradient:red-blue") {
    toolkit::ToolOptions options;
    options.workDir = dir_.string();
    options.quiet = true;
    ASSERT_EQ(toolkit::RunTool({toolkit::MagickProgram("convert"), "-size", "64x64", spec, name}, options), 0);
  }

  void Truncate(const std::string& from, const std::string& to) {
    std::string bytes = ReadAll(dir_ / from);
    std::ofstream(dir_ / to, std::ios::binary) << bytes.substr(0, bytes.size() * 2 / 3);
  }

  // What ImageMagick says the file is ("GIF", "JPEG"), empty when it cannot read it.
  std::string Format(const std::string& name) {
    std::string out;
    toolkit::ToolOptions options;
    options.output = &out;
    options.workDir = dir_.string();
    int code = toolkit::RunTool(
        {toolkit::MagickProgram("identify"), "-regard-warnings", "-format", "%m\n", name}, options);
    if (code != 0) return {};
    return out.substr(0, out.find('\n'));
  }

  int Run(const std::string& exe, const std::vector<std::string>& args) {
    std::vector<std::string> argv{Exe(exe)};
    argv.insert(argv.end(), args.begin(), args.end());
    output_.clear();
    toolkit::ToolOptions options;
    options.workDir = dir_.string();
    options.output = &output_;
    return toolkit::RunTool(argv, options);
  }

  fs::path dir_;
  std::string output_;
};

TEST_F(ImageFrontEnds, ConvertBothWaysWithTheBoardsSwitches) {
  Make("FOO.GIF");
  ASSERT_EQ(Run("GIF2JPG.EXE", {"-a", "-k", "-q55", "FOO.GIF"}), 0) << output_;
  EXPECT_EQ(Format("FOO.JPG"), "JPEG");
  EXPECT_EQ(Format("FOO.GIF"), "GIF") << "-k keeps the input";

  Make("BAR.JPG");
  ASSERT_EQ(Run("JPG2GIF.EXE", {"-a", "-k", "BAR.JPG"}), 0) << output_;
  EXPECT_EQ(Format("BAR.GIF"), "GIF");
  EXPECT_TRUE(fs::exists(dir_ / "BAR.JPG"));

  // Without -k the input goes once the new file is in place.
  Make("BAZ.JPG");
  ASSERT_EQ(Run("JPG2GIF.EXE", {"BAZ.JPG"}), 0) << output_;
  EXPECT_EQ(Format("BAZ.GIF"), "GIF");
  EXPECT_FALSE(fs::exists(dir_ / "BAZ.JPG"));
}

TEST_F(ImageFrontEnds, ConversionFindsNamesIgnoringCaseAndCutsAtTheFirstDot) {
  // The board names files in upper case; the host file may be lower case.
  Make("pic.gif");
  ASSERT_EQ(Run("GIF2JPG.EXE", {"-a", "-k", "-q55", "PIC.GIF"}), 0) << output_;
  EXPECT_EQ(Format("pic.jpg"), "JPEG");

  Make("TWO.PARTS.JPG");
  ASSERT_EQ(Run("JPG2GIF.EXE", {"-a", "-k", "TWO.PARTS.JPG"}), 0) << output_;
  EXPECT_EQ(Format("TWO.GIF"), "GIF");
}

TEST_F(ImageFrontEnds, ConversionFailuresLoseNothing) {
  Make("FOO.GIF");
  std::ofstream(dir_ / "foo.jpg", std::ios::binary) << "operator's own file";
  // A target there already (in any case) stays as it was.
  EXPECT_EQ(Run("GIF2JPG.EXE", {"-a", "-k", "-q55", "FOO.GIF"}), 1) << output_;
  EXPECT_EQ(ReadAll(dir_ / "foo.jpg"), "operator's own file");
  EXPECT_FALSE(fs::exists(dir_ / "FOO.JPG"));

  // A damaged picture, a picture of the wrong kind, a missing file: no
  // output, and without -k the input is not erased either.
  Truncate("FOO.GIF", "BROKEN.GIF");
  Make("REAL.JPG");
  fs::copy_file(dir_ / "REAL.JPG", dir_ / "FAKE.GIF");
  for (const std::string name : {"BROKEN", "FAKE", "MISSING"}) {
    EXPECT_EQ(Run("GIF2JPG.EXE", {"-q55", name + ".GIF"}), 1) << name << ": " << output_;
    EXPECT_FALSE(fs::exists(dir_ / (name + ".JPG"))) << name;
  }
  EXPECT_TRUE(fs::exists(dir_ / "BROKEN.GIF"));
  EXPECT_TRUE(fs::exists(dir_ / "FAKE.GIF"));
  EXPECT_EQ(Run("GIF2JPG.EXE", {"-q500", "FOO.GIF"}), 1) << output_;

  // Nothing is left behind in the folder.
  for (const auto& entry : fs::directory_iterator(dir_)) {
    EXPECT_NE(entry.path().filename().string().rfind(".vt", 0), 0u) << entry.path();
  }
}

TEST_F(ImageFrontEnds, GifTestPassesSoundPicturesOnly) {
  Make("GOOD.GIF");
  {
    toolkit::ToolOptions options;
    options.workDir = dir_.string();
    options.quiet = true;
    ASSERT_EQ(toolkit::RunTool({toolkit::MagickProgram("convert"), "-size", "32x32", "-delay", "10",
                                "xc:red", "xc:blue", "ANIM.GIF"},
                               options),
              0);
  }
  Truncate("GOOD.GIF", "CUT.GIF");
  Make("PHOTO.JPG");
  fs::copy_file(dir_ / "PHOTO.JPG", dir_ / "PHOTO.GIF");

  EXPECT_EQ(Run("GIFTEST.EXE", {"/T", "GOOD.GIF"}), 0) << output_;
  EXPECT_EQ(Run("GIFTEST.EXE", {"/T", "good.gif"}), 0) << output_;
  EXPECT_EQ(Run("GIFTEST.EXE", {"/T", "ANIM.GIF"}), 0) << output_;
  for (const std::string name : {"CUT.GIF", "PHOTO.GIF", "NONE.GIF"}) {
    EXPECT_EQ(Run("GIFTEST.EXE", {"/T", name}), 1) << name << ": " << output_;
  }
  EXPECT_EQ(Run("GIFTEST.EXE", {"/T"}), 1) << output_;
}

TEST_F(ImageFrontEnds, GifLiteShrinksOrLeavesThePictureAlone) {
  Make("BIG.GIF", "plasma:fractal");
  const std::string before = ReadAll(dir_ / "BIG.GIF");
  ASSERT_EQ(Run("GIFLITE.EXE", {"-9", "-b", "-t", "-i", "BIG.GIF"}), 0) << output_;
  const std::string after = ReadAll(dir_ / "BIG.GIF");
  EXPECT_TRUE(after.size() < before.size() || after == before) << output_;
  EXPECT_EQ(Format("BIG.GIF"), "GIF");

  // Shrinking what is already shrunk changes nothing.
  ASSERT_EQ(Run("GIFLITE.EXE", {"-9", "-b", "-t", "-i", "BIG.GIF"}), 0) << output_;
  EXPECT_LE(ReadAll(dir_ / "BIG.GIF").size(), after.size());
  EXPECT_EQ(Format("BIG.GIF"), "GIF");

  // A damaged picture fails (1: the board counts it as failed) untouched.
  Truncate("BIG.GIF", "CUT.GIF");
  const std::string cut = ReadAll(dir_ / "CUT.GIF");
  EXPECT_EQ(Run("GIFLITE.EXE", {"-9", "-b", "-t", "-i", "CUT.GIF"}), 1) << output_;
  EXPECT_EQ(ReadAll(dir_ / "CUT.GIF"), cut);
  EXPECT_EQ(Run("GIFLITE.EXE", {"-9", "-b", "-t", "-i", "NONE.GIF"}), 1) << output_;
}

TEST_F(ImageFrontEnds, TeleDiskCheckSaysItCannotAndFails) {
  std::ofstream(dir_ / "DISK.TD0", std::ios::binary) << "TD\0\0";
  EXPECT_NE(Run("TDCHECK.EXE", {"DISK.TD0"}), 0);
  EXPECT_NE(output_.find("TeleDisk"), std::string::npos) << output_;
  EXPECT_NE(output_.find("DISK.TD0"), std::string::npos) << output_;
}

}  // namespace

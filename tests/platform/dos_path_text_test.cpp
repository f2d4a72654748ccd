// DOS paths taken apart and put together as text.
#include <gtest/gtest.h>

#include "platform/dos_path_text.h"

namespace {

using namespace platform::names;

// The table shows the directory dropping its final backslash except at a root, the prefix keeping
// it except after a drive alone or nothing, and the extension taken from the file name only, so
// the dot in UP.V2 does not count.
TEST(DosPathText, PartsOfAPath) {
  struct Case {
    const char* path;
    const char* name;
    const char* directory;  // as shown
    const char* prefix;     // ready to take a name
    const char* extension;
    const char* stem;
    const char* stemPath;
  };
  const Case cases[] = {
      {"C:\\UP\\FOO.ZIP", "FOO.ZIP", "C:\\UP", "C:\\UP\\", "ZIP", "FOO", "C:\\UP\\FOO"},
      {"C:\\WC5.0\\UP\\FOO.ARJ", "FOO.ARJ", "C:\\WC5.0\\UP", "C:\\WC5.0\\UP\\", "ARJ", "FOO", "C:\\WC5.0\\UP\\FOO"},
      {"C:\\UP\\FOO.TAR.GZ", "FOO.TAR.GZ", "C:\\UP", "C:\\UP\\", "GZ", "FOO.TAR", "C:\\UP\\FOO"},
      {"C:\\UP.V2\\README", "README", "C:\\UP.V2", "C:\\UP.V2\\", "", "README", "C:\\UP.V2\\README"},
      {"C:\\FOO.ZIP", "FOO.ZIP", "C:\\", "C:\\", "ZIP", "FOO", "C:\\FOO"},
      {"\\FOO.ZIP", "FOO.ZIP", "\\", "\\", "ZIP", "FOO", "\\FOO"},
      {"C:FOO.ZIP", "FOO.ZIP", "C:", "C:", "ZIP", "FOO", "C:FOO"},
      {"FOO.ZIP", "FOO.ZIP", "", "", "ZIP", "FOO", "FOO"},
      {"C:\\UP\\", "", "C:\\UP", "C:\\UP\\", "", "", "C:\\UP\\"},
      {"", "", "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FileNamePart(c.path), c.name);
    EXPECT_EQ(DirectoryPart(c.path), c.directory);
    EXPECT_EQ(DirectoryPrefix(c.path), c.prefix);
    // For every case the prefix and the name rebuild the path exactly, so a path split into these
    // two parts joins back unchanged.
    EXPECT_EQ(DirectoryPrefix(c.path) + FileNamePart(c.path), c.path);
    EXPECT_EQ(ExtensionOf(c.path), c.extension);
    EXPECT_EQ(StemOf(c.path), c.stem);
    EXPECT_EQ(StemPath(c.path), c.stemPath);
  }
}

// The three ways a folder is made ready for a name differ only at an empty
// folder and at a drive alone; each caller relies on its own.
TEST(DosPathText, FolderEndings) {
  // An empty folder stays empty as a prefix and with WithBackslash but becomes a root with
  // EndingInBackslash; a drive alone stays "C:" as a prefix while both other ways add the
  // backslash. JoinPath always matches the prefix plus the name.
  struct Case {
    const char* directory;
    const char* asPrefix;
    const char* withBackslash;
    const char* endingInBackslash;
  };
  const Case cases[] = {
      {"C:\\UP", "C:\\UP\\", "C:\\UP\\", "C:\\UP\\"},
      {"C:\\UP\\", "C:\\UP\\", "C:\\UP\\", "C:\\UP\\"},
      {"C:", "C:", "C:\\", "C:\\"},
      {"", "", "", "\\"},
      {"UP", "UP\\", "UP\\", "UP\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory);
    EXPECT_EQ(AsDirectoryPrefix(c.directory), c.asPrefix);
    EXPECT_EQ(JoinPath(c.directory, "FOO.ZIP"), std::string(c.asPrefix) + "FOO.ZIP");
    EXPECT_EQ(WithBackslash(c.directory), c.withBackslash);
    EXPECT_EQ(EndingInBackslash(c.directory), c.endingInBackslash);
  }
}

// Only a to z change: bytes above 0x7F and '{', which comes right after 'z', stay as they are;
// EqualNoCase also requires the same length.
TEST(DosPathText, UpperCaseTouchesOnlyAsciiLetters) {
  EXPECT_EQ(Upper("c:\\up\\foo-1.zip"), "C:\\UP\\FOO-1.ZIP");
  EXPECT_EQ(Upper("\x82t\xe9"), "\x82T\xe9");  // CP437 and Latin-1 bytes stay
  EXPECT_EQ(Upper('z'), 'Z');
  EXPECT_EQ(Upper('{'), '{');
  EXPECT_TRUE(EqualNoCase("Allfiles", "ALLFILES"));
  EXPECT_FALSE(EqualNoCase("ALLFILE", "ALLFILES"));
}

}  // namespace

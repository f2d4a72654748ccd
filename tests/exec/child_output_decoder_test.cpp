// What of a host tool's output reaches the child window.
#include <string>

#include <gtest/gtest.h>

#include "exec/child_output_decoder.h"

namespace {

std::string Decode(const std::string& bytes) {
  exec::ChildOutputDecoder decoder;
  return decoder.Decode(bytes);
}

TEST(ChildOutputDecoder, TextAndWindowControlsPass) {
  EXPECT_EQ(Decode("Extracting: FOO.TXT\r\n"), "Extracting: FOO.TXT\r\n");
  EXPECT_EQ(Decode("a\tb\bc\a"), "a\tb\bc\a");
  // other controls have no meaning in the window
  EXPECT_EQ(Decode(std::string("a\x0c" "b\x00" "c\x7f", 6)), "abc");
}

TEST(ChildOutputDecoder, Utf8BecomesCodePage437) {
  EXPECT_EQ(Decode("caf\xc3\xa9"), "caf\x82");               // é
  EXPECT_EQ(Decode("\xe2\x94\x80\xe2\x96\x88"), "\xc4\xdb");  // box line, full block
  EXPECT_EQ(Decode("\xe2\x82\xac 5"), "? 5");                 // the euro sign has no cell
  EXPECT_EQ(Decode("\xf0\x9f\x98\x80!"), "?!");               // nor has an emoji
}

TEST(ChildOutputDecoder, BrokenUtf8ShowsAsQuestionMarks) {
  EXPECT_EQ(Decode("a\xff" "b"), "a?b");
  EXPECT_EQ(Decode("a\xc3" "b"), "a?b");        // lead byte without its continuation
  EXPECT_EQ(Decode("a\x80" "b"), "a?b");        // stray continuation
  EXPECT_EQ(Decode("\xe0\x80\xaf"), "?");       // overlong form of '/'
  EXPECT_EQ(Decode("\xed\xa0\x80"), "?");       // a surrogate
  EXPECT_EQ(Decode("\xc2\x9b" "x"), "x");       // a C1 control draws nothing
}

TEST(ChildOutputDecoder, EscapeSequencesAreSkipped) {
  EXPECT_EQ(Decode("\x1b[1;31mRED\x1b[0m ok"), "RED ok");
  EXPECT_EQ(Decode("\x1b[2K\rLine"), "\rLine");
  EXPECT_EQ(Decode("\x1b]0;title\x07" "after"), "after");
  EXPECT_EQ(Decode("\x1b]8;;http://x\x1b\\link\x1b]8;;\x1b\\"), "link");
  EXPECT_EQ(Decode("\x1b(Bx\x1b=y\x1b" "7z"), "xyz");
  EXPECT_EQ(Decode("\x1b[?25lhidden\x1b[?25h"), "hidden");
}

TEST(ChildOutputDecoder, SequencesCutBetweenReadsAreFinished) {
  exec::ChildOutputDecoder decoder;
  std::string out;
  for (const char* piece : {"caf\xc3", "\xa9 \x1b[1", ";3", "1mRED\x1b", "[0m\xe2\x94", "\x80"})
    out += decoder.Decode(piece);
  EXPECT_EQ(out, "caf\x82 RED\xc4");
}

TEST(ChildOutputDecoder, AnUnendedStringDoesNotSwallowEverything) {
  const std::string out = Decode("\x1b]" + std::string(5000, 'x') + "tail");
  EXPECT_NE(out.find("tail"), std::string::npos);
  EXPECT_LT(out.size(), 1000u);
}

}  // namespace

// The file database record layout and the index keys built from it.
#include <gtest/gtest.h>

#include "platform/bytes.h"
#include "wildcat/file_keys.h"
#include "wildcat/file_record.h"

namespace {

// Each byte becomes two upper-case hex digits, high half first, so byte 0x86 gives "86". This lets
// a key mismatch print as readable text.
std::string Hex(std::string_view bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// A stored record made byte by byte: every byte not set below keeps a
// pattern that must survive decoding and encoding.
std::vector<uint8_t> HandMadeRecord() {
  // The three bytes past the fixed part become the extended text at offsets 291 to 293. Their
  // count matches the extended length of 3 written at offset 135.
  std::vector<uint8_t> b(wildcat::FileRecordFixedSize + 3);
  // Each byte gets i * 7 + 1, cut to 8 bits; byte 21, for example, holds 148. Neighbouring bytes
  // differ, so a gap that is zeroed or shifted shows up after the round trip.
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 7 + 1);
  // Writes the length into the byte at `at` and the characters right after it. Field bytes past
  // the text keep the pattern.
  auto text = [&b](size_t at, std::string_view s) {
    b[at] = static_cast<uint8_t>(s.size());
    std::copy(s.begin(), s.end(), b.begin() + static_cast<ptrdiff_t>(at) + 1);
  };
  platform::PutI32(b, 4, 123456);
  text(8, "FOO.ZIP");
  platform::PutU16(b, 36, 33968);
  platform::PutI32(b, 38, 7200);
  text(48, "JOHN");
  text(74, "A fine file");
  platform::PutU16(b, 135, 3);
  platform::PutU16(b, 137, 0x0088);
  platform::PutU16(b, 143, 5);
  // Six keyword fields of 11 bytes each start at offset 145. Only the first gets text; the other
  // five get a zero length byte.
  for (int i = 0; i < 6; ++i) text(145 + 11 * i, i == 0 ? "FINE" : "");
  text(211, "C:\\FILES\\");
  b[291] = 'a';
  b[292] = 'b';
  b[293] = 'c';
  return b;
}

TEST(FileRecord, FieldsAtTheirOffsetsAndTheRestCarriedThrough) {
  std::vector<uint8_t> bytes = HandMadeRecord();
  wildcat::WildcatFileRecord r = wildcat::DecodeFileRecord(bytes);
  EXPECT_EQ(r.FileSize, 123456);
  EXPECT_EQ(r.FileName.Text(), "FOO.ZIP");
  EXPECT_EQ(r.FileDate, 33968);
  EXPECT_EQ(r.FileTime, 7200);
  EXPECT_EQ(r.IndexedName.Text(), "JOHN");
  EXPECT_EQ(r.Description.Text(), "A fine file");
  EXPECT_EQ(r.FileFlags, 0x0088);
  EXPECT_EQ(r.AreaNumber, 5);
  EXPECT_EQ(r.Keywords[0].Text(), "FINE");
  EXPECT_TRUE(r.Keywords[5].Empty());
  EXPECT_EQ(r.StoredPath.Text(), "C:\\FILES\\");
  EXPECT_EQ(std::string(r.ExtendedText.begin(), r.ExtendedText.end()), "abc");
  // Encoding the decoded record must give back every byte, including the pattern bytes between
  // fields.
  EXPECT_EQ(wildcat::EncodeFileRecord(r), bytes);

  // After the rename and with no extended text, the encoder must write length 0 at offset 135 and
  // length 11 at offset 8. The record must also shrink back to the fixed size.
  r.FileName = "NEWNAME.ARJ";
  r.ExtendedText.clear();
  std::vector<uint8_t> changed = wildcat::EncodeFileRecord(r);
  ASSERT_EQ(changed.size(), wildcat::FileRecordFixedSize);
  EXPECT_EQ(platform::GetU16(changed, 135), 0);
  EXPECT_EQ(changed[8], 11);
  // Offset 21 lies past the 11-character new name (bytes 9 to 19). Offset 42 lies between FileTime
  // and IndexedName. Offset 139 lies between FileFlags and AreaNumber.
  EXPECT_EQ(changed[21], bytes[21]);  // not interpreted
  EXPECT_EQ(changed[42], bytes[42]);
  EXPECT_EQ(changed[139], bytes[139]);
}

TEST(FileRecord, ShortOrOverlongStoredRecords) {
  std::vector<uint8_t> bytes = HandMadeRecord();
  // The decoder takes only the 3 bytes that follow the fixed part, whatever length is claimed.
  platform::PutU16(bytes, 135, 500);  // claims more than is there
  EXPECT_EQ(wildcat::DecodeFileRecord(bytes).ExtendedText.size(), 3u);

  // The description, from offset 74 to 85, fits in the first 100 bytes. The area at offset 143
  // does not, so it decodes as 0.
  std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 100);
  wildcat::WildcatFileRecord r = wildcat::DecodeFileRecord(cut);
  EXPECT_EQ(r.Description.Text(), "A fine file");
  EXPECT_EQ(r.AreaNumber, 0);
  EXPECT_TRUE(r.ExtendedText.empty());

  r.ExtendedText.assign(3000, 'x');
  // Encoding caps 3000 bytes of extended text at MaxFileRecordSize.
  EXPECT_EQ(wildcat::EncodeFileRecord(r).size(), wildcat::MaxFileRecordSize);
}

TEST(FileKeys, LayoutOfEachKey) {
  wildcat::WildcatFileRecord r;
  r.FileName = "ab";
  r.AreaNumber = 1;
  r.FileDate = 33968;  // 0x84B0
  r.FileTime = 7200;   // 0x1C20
  r.FileFlags = wildcat::FlagKeyOne;
  // "ab" packs to the codes 33 and 34, then character 0 up to 12.
  const std::string name = "862000000000000000";
  EXPECT_EQ(Hex(wildcat::BuildFileKey(r, 1)), name);
  EXPECT_EQ(Hex(wildcat::BuildFileKey(r, 2)), "0001" + name);
  // Key 3 is area 0001, date 84B0, the two bytes 80 00, then time 1C20.
  EXPECT_EQ(Hex(wildcat::BuildFileKey(r, 3)), "000184B080001C20");
  // With FlagKeyOne set, key 4 starts with '1' (0x31); with FlagFailed it starts with '0'.
  EXPECT_EQ(Hex(wildcat::BuildFileKey(r, 4)), "31" + name);
  // Key 5 is empty while IndexedName is empty, and 19 bytes once it holds a name.
  EXPECT_EQ(wildcat::BuildFileKey(r, 5), "");
  r.FileFlags = wildcat::FlagFailed;
  EXPECT_EQ(wildcat::BuildFileKey(r, 4).front(), '0');
  r.IndexedName = "JOHN DOE";
  EXPECT_EQ(wildcat::BuildFileKey(r, 5).size(), 19u);

  for (int key = 1; key <= 5; ++key) {
    // FileIndexSpecs is zero-based, so key n is checked against entry n - 1.
    EXPECT_EQ(static_cast<int>(wildcat::BuildFileKey(r, key).size()), wildcat::FileIndexSpecs[key - 1].keyLength)
        << "key " << key;
  }
}

TEST(FileKeys, NamesIgnoreCaseAndKeywordsAreCut) {
  EXPECT_EQ(wildcat::PackFileName("foo.zip"), wildcat::PackFileName("FOO.ZIP"));
  EXPECT_NE(wildcat::PackFileName("FOO.ZIP"), wildcat::PackFileName("FOO.ZIQ"));
  // The packed name holds 12 characters, so anything after them is dropped.
  EXPECT_EQ(wildcat::PackFileName("LONGFILENAME.TXT"), wildcat::PackFileName("LONGFILENAME"));
  EXPECT_EQ(wildcat::KeywordKey(""), "");
  EXPECT_EQ(wildcat::KeywordKey("ARCHIVER").size(), 8u);
  // Keyword keys are 8 bytes for any non-empty keyword and empty for an empty one. Characters past
  // the tenth do not count.
  EXPECT_EQ(wildcat::KeywordKey("COMPRESSIONS"), wildcat::KeywordKey("COMPRESSIO"));
  EXPECT_EQ(Hex(wildcat::KeywordKey("ab")), "8620000000000000");
}

}  // namespace

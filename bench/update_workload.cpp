/*
 * Generates a repeatable benchmark load from a seed. MakeFiles builds file records with unique
 * shuffled names and random areas, sizes, stamps, descriptions, keywords and flags. MakeUploads
 * picks distinct records from that list and describes a new upload for each, renaming .ZIP to
 * .ARJ. Both draw from std::mt19937, so the same count and seed always give the same output.
 * Uploads must be applied to the list they were made from, because they carry each record's
 * position and old name.
 */
#include "bench/update_workload.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <numeric>
#include <random>
#include <string_view>

#include "config/day_number.h"
#include "platform/dos_fs.h"
#include "platform/pstring.h"
#include "wildcat/keywords.h"

namespace bench {

namespace {

constexpr std::array<std::string_view, 48> Words = {
    "game",    "adventure", "utility", "archiver", "editor",   "graphics", "sound",    "driver",
    "modem",   "terminal",  "shareware", "demo",   "version",  "update",   "patch",    "fonts",
    "printer", "database",  "spreadsheet", "virus", "scanner", "compression", "disk",  "backup",
    "menu",    "shell",     "doors",   "bbs",      "offline",  "reader",   "mail",     "network",
    "pascal",  "compiler",  "library", "source",   "tutorial", "music",    "pictures", "vga",
    "arcade",  "puzzle",    "strategy", "windows", "dos",      "memory",   "manager",  "tools"};

// Joins 3 to 9 random words, sometimes with a comma, stopping before the text would pass 60
// characters. A separator adds at most 2, so the + 2 test keeps the result within 60. The first
// word always fits, since the longest is 11 letters, so text is never empty when its first letter
// is raised to upper case.
std::string Description(std::mt19937& rng) {
  std::uniform_int_distribution<size_t> word(0, Words.size() - 1);
  std::uniform_int_distribution<int> length(3, 9);
  std::string text;
  for (int n = length(rng); n > 0; --n) {
    std::string_view w = Words[word(rng)];
    if (text.size() + w.size() + 2 > 60) break;
    if (!text.empty()) text += rng() % 4 == 0 ? ", " : " ";
    text += w;
  }
  text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

uint32_t Stamp(std::mt19937& rng) {
  auto in = [&rng](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
  // Days stop at 28 so every month gives a valid date.
  return platform::PackStamp(in(1988, 1996), in(1, 12), in(1, 28), in(0, 23), in(0, 59), in(0, 59));
}

std::string FileName(size_t number, std::string_view extension) {
  char name[32];
  // Seven zero-padded digits: number 42 with ZIP gives F0000042.ZIP.
  std::snprintf(name, sizeof name, "F%07zu.", number);
  return std::string(name) + std::string(extension);
}

}  // namespace

std::string AreaFolder(const std::string& boardDir, uint16_t area) {
  char name[16];
  // Board folder B and area 7 give B\FILES\AREA07; areas above 99 print all their digits.
  std::snprintf(name, sizeof name, "AREA%02u", static_cast<unsigned>(area));
  return boardDir + "\\FILES\\" + name;
}

std::vector<wildcat::WildcatFileRecord> MakeFiles(size_t count, uint32_t seed) {
  std::mt19937 rng(seed);
  // Names use the numbers 1..count shuffled, so every name is unique and records come in random
  // order; the area is 1 + number % AreaCount, which lies in 1..AreaCount.
  std::vector<size_t> numbers(count);
  std::iota(numbers.begin(), numbers.end(), size_t{1});
  std::shuffle(numbers.begin(), numbers.end(), rng);

  std::vector<wildcat::WildcatFileRecord> files;
  files.reserve(count);
  for (size_t number : numbers) {
    wildcat::WildcatFileRecord r;
    r.FileName = FileName(number, "ZIP");
    r.AreaNumber = static_cast<uint16_t>(1 + number % AreaCount);
    r.FileSize = std::uniform_int_distribution<int32_t>(1000, 2000000)(rng);
    const platform::StampParts t = platform::UnpackStamp(Stamp(rng));
    r.FileDate = config::DayNumber(t.year, t.month, t.day);
    r.FileTime = t.hour * 3600 + t.minute * 60 + t.second;
    r.Description = platform::Cut(Description(rng), 60);
    wildcat::MakeKeywords(r.Description.Text(), r.Keywords);
    // On average three records in four get an uploader name, one in eight gets FlagKeyOne, and one
    // in ten gets 100 to 599 bytes of extended text made of one repeated letter.
    if (rng() % 4 != 0) r.IndexedName = "UPLOADER " + std::to_string(rng() % 2000);
    if (rng() % 8 == 0) r.FileFlags = wildcat::FlagKeyOne;
    if (rng() % 10 == 0) r.ExtendedText.assign(100 + rng() % 500, static_cast<uint8_t>('a' + rng() % 26));
    files.push_back(std::move(r));
  }
  return files;
}

std::vector<Upload> MakeUploads(const std::vector<wildcat::WildcatFileRecord>& files, const std::string& boardDir,
                                size_t count, uint32_t seed) {
  std::mt19937 rng(seed);
  // Positions are distinct and cut to count, so no record gets two uploads, and a count above
  // files.size() yields one upload per record.
  std::vector<size_t> positions(files.size());
  std::iota(positions.begin(), positions.end(), size_t{0});
  std::shuffle(positions.begin(), positions.end(), rng);
  positions.resize(std::min(count, positions.size()));

  std::vector<Upload> uploads;
  uploads.reserve(positions.size());
  for (size_t position : positions) {
    const wildcat::WildcatFileRecord& r = files[position];
    Upload u;
    u.position = position;
    u.oldName = r.FileName.Text();
    // Only the last three characters change, so F0000042.ZIP becomes F0000042.ARJ; one upload in
    // ten is marked failed.
    u.newName = u.oldName.substr(0, u.oldName.size() - 3) + "ARJ";
    u.fileSize = std::uniform_int_distribution<int32_t>(1000, 2000000)(rng);
    u.fileStamp = Stamp(rng);
    u.description = Description(rng);
    u.failed = rng() % 10 == 0;
    u.filePath = AreaFolder(boardDir, r.AreaNumber) + "\\" + u.newName;
    uploads.push_back(std::move(u));
  }
  return uploads;
}

}  // namespace bench

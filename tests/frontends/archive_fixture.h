#pragma once
// Shared pieces of the archive front-end tests: a private folder per test,
// running a front-end as a child, listing archives with the real tools,
// and hand-made ZIP files for members no archiver would write.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "frontends/lib/archive_listing.h"
#include "frontends/lib/host_tree.h"
#include "frontends/lib/json_value.h"
#include "frontends/lib/run_tool.h"

namespace archive_test {

inline std::string Exe(const std::string& name) { return std::string(VELTRANE_BINARY_DIR) + "/" + name; }

// A fresh folder named after the running test, removed at the end.
class TempFolder {
 public:
  TempFolder() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    path_ = toolkit::WithoutTrailingSlash(testing::TempDir()) + "/vt-arch-" + name + "-" + std::to_string(getpid());
    toolkit::RemoveTree(path_);
    toolkit::MakeFolders(path_);
  }
  ~TempFolder() { toolkit::RemoveTree(path_); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

 private:
  std::string path_;
};

struct RunResult {
  int code;
  std::string out;
};

// Runs a program in a folder, collecting its standard output.
inline RunResult RunIn(const std::string& dir, const std::vector<std::string>& argv) {
  RunResult r{0, {}};
  toolkit::ToolOptions options;
  options.workDir = dir;
  options.output = &r.out;
  options.timeLimitSeconds = 120;
  r.code = toolkit::RunTool(argv, options);
  return r;
}

inline void WriteFile(const std::string& path, const std::string& content) {
  size_t slash = path.rfind('/');
  if (slash != std::string::npos) toolkit::MakeFolders(path.substr(0, slash));
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every entry below dir (folders end with '/'), sorted, links included.
inline void EntriesInto(const std::string& dir, const std::string& rel, std::vector<std::string>& out) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    std::string full = dir + "/" + n;
    std::string r = rel.empty() ? n : rel + "/" + n;
    struct stat st;
    if (lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      out.push_back(r + "/");
      EntriesInto(full, r, out);
    } else {
      out.push_back(r);
    }
  }
  closedir(d);
}

inline std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> out;
  EntriesInto(dir, {}, out);
  std::sort(out.begin(), out.end());
  return out;
}

// The archive's member names (no folders) and comment, read with lsar.
struct Listing {
  bool ok = false;
  std::vector<std::string> names;
  std::string comment;
};

inline Listing ListWithLsar(const std::string& archive) {
  Listing listing;
  std::string json;
  toolkit::ToolOptions options;
  options.output = &json;
  options.quiet = false;
  if (toolkit::RunTool({"lsar", "-j", "-nr", archive}, options) != 0) return listing;
  toolkit::JsonValue doc;
  std::string error;
  if (!toolkit::ParseJson(json, doc, error)) return listing;
  if (const toolkit::JsonValue* props = doc.Find("lsarProperties")) {
    if (const toolkit::JsonValue* c = props->Find("XADComment")) listing.comment = c->text;
  }
  const toolkit::JsonValue* contents = doc.Find("lsarContents");
  if (contents == nullptr) return listing;
  for (const toolkit::JsonValue& m : contents->items) {
    if (m.Integer("XADIsDirectory") != 0) continue;
    if (const toolkit::JsonValue* n = m.Find("XADFileName")) listing.names.push_back(n->text);
  }
  std::sort(listing.names.begin(), listing.names.end());
  listing.ok = true;
  return listing;
}

// A ZIP file of stored members written byte by byte.
struct ZipEntry {
  ZipEntry(std::string n, std::string d, bool link = false, uint32_t m = 0, std::string local = {})
      : name(std::move(n)), data(std::move(d)), symlink(link), mode(m), localName(std::move(local)) {}
  std::string name;
  std::string data;
  bool symlink = false;    // data is the link target
  uint32_t mode = 0;       // Unix mode stored in the central directory; 0: a plain file (or the link)
  std::string localName;   // name in the local header when it differs from the central one
};

inline uint32_t Crc32(const std::string& data) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : data) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

inline void Put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// prefix goes ahead of the archive (offsets are not moved); comment is the
// archive comment at its end.
inline std::string BuildZip(const std::vector<ZipEntry>& entries, const std::string& prefix = {},
                            const std::string& comment = {}) {
  std::string body, central;
  for (const ZipEntry& e : entries) {
    uint32_t offset = static_cast<uint32_t>(body.size());
    uint32_t crc = Crc32(e.data);
    uint32_t size = static_cast<uint32_t>(e.data.size());
    uint16_t nameLen = static_cast<uint16_t>(e.name.size());
    const std::string& localName = e.localName.empty() ? e.name : e.localName;
    Put32(body, 0x04034b50);
    Put16(body, 10);      // version needed
    Put16(body, 0);       // flags
    Put16(body, 0);       // stored
    Put16(body, 0);       // time
    Put16(body, 0x5821);  // date 2024-01-01
    Put32(body, crc);
    Put32(body, size);
    Put32(body, size);
    Put16(body, static_cast<uint32_t>(localName.size()));
    Put16(body, 0);
    body += localName;
    body += e.data;

    Put32(central, 0x02014b50);
    Put16(central, (3u << 8) | 20);  // made on Unix
    Put16(central, 10);
    Put16(central, 0);
    Put16(central, 0);
    Put16(central, 0);
    Put16(central, 0x5821);
    Put32(central, crc);
    Put32(central, size);
    Put32(central, size);
    Put16(central, nameLen);
    Put16(central, 0);  // extra
    Put16(central, 0);  // comment
    Put16(central, 0);  // disk
    Put16(central, 0);  // internal attributes
    Put32(central, (e.mode != 0 ? e.mode : e.symlink ? 0120777u : 0100644u) << 16);
    Put32(central, offset);
    central += e.name;
  }
  std::string out = body + central;
  Put32(out, 0x06054b50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<uint32_t>(entries.size()));
  Put16(out, static_cast<uint32_t>(entries.size()));
  Put32(out, static_cast<uint32_t>(central.size()));
  Put32(out, static_cast<uint32_t>(body.size()));
  Put16(out, static_cast<uint32_t>(comment.size()));
  return prefix + out + comment;
}

}  // namespace archive_test

// ZIP uploads through the whole pipeline with the default configuration and
// the real tools, against a demonstration board whose database holds a
// record for each of them. Reports the run's wall time, the processor time
// of the children and of the program itself, the wall time a bare loop needs
// to start the same children with the same arguments in the same order (the
// floor), and the peak resident memory.
//
// usage: pipeline_bench [FOLDER [UPLOADS]]   (FOLDER a host folder, default
// /tmp; UPLOADS default 200). Run it on an optimized build.
//
// The children's command lines are learnt in a first pass through small
// recording scripts placed ahead of the tools on PATH; the timed pass runs
// the tools directly; the floor replays the recorded lines on the same
// uploads, each child in its recorded folder, with nothing in between but
// the removal of the old archive before the packer writes the new one.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/process_file.h"
#include "app/run_state.h"
#include "config/config_record.h"
#include "platform/child_process.h"
#include "platform/dos_fs.h"
#include "platform/tool_start.h"
#include "status/log_file.h"
#include "status/statistics.h"
#include "wildcat/demo/board_fixture.h"
#include "wildcat/makewild_reader.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* UploadFolder = "T:\\WC\\FILES\\UPLOADS";

struct ProcessTimes {
  double selfSeconds = 0;      // user + system of this process
  double childrenSeconds = 0;  // user + system of the children waited for
};

// From /proc/self/stat: fields 14-17 are utime, stime, cutime, cstime in
// clock ticks (100 a second on Linux).
ProcessTimes ReadTimes() {
  std::ifstream in("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::vector<long long> v;
  std::string f;
  while (fields >> f) v.push_back(std::atoll(f.c_str()));
  ProcessTimes t;
  if (v.size() > 14) {  // fields counted from 3 (state)
    t.selfSeconds = static_cast<double>(v[11] + v[12]) / 100.0;
    t.childrenSeconds = static_cast<double>(v[13] + v[14]) / 100.0;
  }
  return t;
}

// Peak resident set of this process in KiB.
long PeakResidentKiB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

int Shell(const fs::path& dir, const std::string& command) {
  std::string line = "cd '" + dir.string() + "' && " + command + " >/dev/null 2>&1";
  return std::system(line.c_str());
}

std::string UploadName(int i) {
  char name[24];
  std::snprintf(name, sizeof name, "UPL%05d.ZIP", i % 100000);
  return name;
}

// Uploads of three members each: text, a program-like binary and FILE_ID.DIZ.
bool MakeUploads(const fs::path& stage, int count) {
  fs::create_directories(stage / "members");
  for (int i = 0; i < count; ++i) {
    const fs::path m = stage / "members";
    std::ofstream(m / "README.TXT") << "Upload " << i << " of the benchmark.\r\n" << std::string(2000 + i, 'r');
    std::string program(20000, '\0');
    uint32_t x = 2463534242u + static_cast<uint32_t>(i);
    for (size_t k = 0; k < program.size(); ++k) {
      x ^= x << 13, x ^= x >> 17, x ^= x << 5;
      program[k] = static_cast<char>(k % 3 == 0 ? x & 0xFF : 'A' + k % 7);
    }
    std::ofstream(m / "PROGRAM.EXE", std::ios::binary) << program;
    std::ofstream(m / "FILE_ID.DIZ") << "Benchmark upload number " << i << "\r\n";
    if (Shell(m, "zip -q -X '" + (stage / UploadName(i)).string() + "' README.TXT PROGRAM.EXE FILE_ID.DIZ") != 0)
      return false;
  }
  fs::remove_all(stage / "members");
  return true;
}

// The board in T:\WC with a record for every upload.
bool MakeBoard(int count) {
  wildcat::demo::BoardSpec boardLayout = wildcat::demo::DemoBoard("T:\\WC");
  for (int i = 0; i < count; ++i)
    boardLayout.files.push_back(wildcat::demo::MakeFileRecord(UploadName(i), 1, 30000, 1993, 1, 1, 0, "Benchmark upload"));
  if (wildcat::demo::MakeBoard("T:\\WC", boardLayout) != 0) return false;
  if (platform::ChangeDirectory("T:\\WC") != platform::DosOk) return false;
  wildcat::ReadMakeWild();
  return app::HasState(app::WildcatConfigLoaded);
}

// Puts the pristine uploads back and empties the work drive.
void ResetUploads(const fs::path& stage, const fs::path& uploads, const fs::path& work) {
  for (const auto& e : fs::directory_iterator(uploads)) fs::remove_all(e.path());
  for (const auto& e : fs::directory_iterator(stage))
    if (e.is_regular_file()) fs::copy_file(e.path(), uploads / e.path().filename());
  for (const auto& e : fs::directory_iterator(work)) fs::remove_all(e.path());
}

// A recording script for every tool beside the program.
void MakeShims(const fs::path& tools, const fs::path& shims, const fs::path& record) {
  fs::create_directories(shims);
  for (const auto& e : fs::directory_iterator(tools)) {
    const std::string name = e.path().filename().string();
    if (name.size() < 5 || name.substr(name.size() - 4) != ".EXE") continue;
    const fs::path shim = shims / name;
    std::ofstream(shim) << "#!/bin/sh\n{ printf '%s\\037' \"$PWD\" '" << name
                        << "'; for a in \"$@\"; do printf '%s\\037' \"$a\"; done; printf '\\036'; } >> '"
                        << record.string() << "'\nexec '" << e.path().string() << "' \"$@\"\n";
    fs::permissions(shim, fs::perms::owner_all);
  }
}

struct ChildLine {
  std::string folder;
  std::string tool;
  std::vector<std::string> args;
};

std::vector<ChildLine> ReadRecord(const fs::path& record) {
  std::ifstream in(record, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<ChildLine> lines;
  std::istringstream records(text);
  std::string one;
  while (std::getline(records, one, '\036')) {
    std::vector<std::string> fields;
    std::istringstream parts(one);
    std::string field;
    while (std::getline(parts, field, '\037')) fields.push_back(field);
    if (fields.size() < 2) continue;
    lines.push_back({fields[0], fields[1], std::vector<std::string>(fields.begin() + 2, fields.end())});
  }
  return lines;
}

double ProcessAll(int count) {
  const auto start = Clock::now();
  for (int i = 0; i < count; ++i) app::ProcessFile(std::string(UploadFolder) + "\\" + UploadName(i));
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

constexpr const char* UsageText =
    "usage: pipeline_bench [FOLDER [UPLOADS]]\n"
    "Runs UPLOADS ZIP uploads (default 200) through the whole pipeline with the\n"
    "real tools on a demonstration board made in a scratch folder inside FOLDER\n"
    "(a host folder, default /tmp), next to the bare cost of their child programs.\n"
    "Run it on an optimized build.\n";

int main(int argc, char** argv) {
  if (platform::HelpAsked(argc, argv)) {
    std::fputs(UsageText, stdout);
    return 0;
  }
  const int count = argc > 2 ? std::atoi(argv[2]) : 200;
  if (argc > 3 || (argc > 1 && argv[1][0] == '-') || count <= 0) {
    std::fputs(UsageText, stderr);
    return 2;
  }
  const fs::path base = fs::absolute(argc > 1 ? fs::path(argv[1]) : fs::path("/tmp"));
  const fs::path root = base / ("veltrane_pipeline_bench_" + std::to_string(::getpid()));
  const fs::path tools = VELTRANE_BINARY_DIR;
  fs::remove_all(root);
  for (const char* d : {"t", "w", "stage"}) fs::create_directories(root / d);
  platform::SetDriveMap("T=" + (root / "t").string() + ";W=" + (root / "w").string());

  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  const fs::path record = root / "children.rec";
  MakeShims(tools, root / "shims", record);

  std::printf("Making %d ZIP uploads and the board...\n", count);
  if (!MakeUploads(root / "stage", count) || !MakeBoard(count)) {
    std::fprintf(stderr, "could not set up the uploads or the board\n");
    return 1;
  }
  const fs::path uploads = root / "t" / "WC" / "FILES" / "UPLOADS";

  // The default configuration with its companion files and work drive set,
  // as the installation leaves it.
  config::ConfigRecord& c = config::Config;
  c.WorkDrive = 'W';
  c.LogFileName = "T:\\VELTRANE.LOG";
  c.AddListFileName = "T:\\VELTRANE.ADD";
  c.DelListFileName = "T:\\VELTRANE.DEL";
  c.NotListFileName = "T:\\VELTRANE.NOT";
  c.BadListFileName = "T:\\VELTRANE.BAD";
  c.CommentFileName = "T:\\VELTRANE.CMT";
  c.DidListFileName = "T:\\VELTRANE.DID";
  app::RunMode = app::Upload;
  app::FileListName = "T:\\VELTRANE.LST";
  status::OpenLog();

  // Pass 1: learn the children's command lines.
  ResetUploads(root / "stage", uploads, root / "w");
  ::setenv("PATH", ((root / "shims").string() + ":" + tools.string() + ":" + path).c_str(), 1);
  ProcessAll(count);
  const std::vector<ChildLine> children = ReadRecord(record);

  // Pass 2: timed, the tools run directly.
  ResetUploads(root / "stage", uploads, root / "w");
  ::setenv("PATH", (tools.string() + ":" + path).c_str(), 1);
  status::FilesProcessed = 0;
  status::BytesBefore = 0;
  status::BytesAfter = 0;
  status::ExternalSeconds = 0;
  const ProcessTimes before = ReadTimes();
  const double wall = ProcessAll(count);
  const ProcessTimes after = ReadTimes();
  const long peakKiB = PeakResidentKiB();
  const uint16_t processed = status::FilesProcessed;
  const int32_t bytesBefore = status::BytesBefore;
  const int32_t bytesAfter = status::BytesAfter;
  status::CloseLog();

  // The floor: the same children started by a bare loop.
  ResetUploads(root / "stage", uploads, root / "w");
  const fs::path home = fs::current_path();
  const auto floorStart = Clock::now();
  for (const ChildLine& child : children) {
    fs::create_directories(child.folder);
    fs::current_path(child.folder);
    // The program sets the upload aside as ".$$$" before packing, so the
    // packer always writes a new archive; the floor starts it the same way.
    if (child.tool == "PKZIP.EXE") {
      for (const std::string& a : child.args) {
        if (!a.empty() && a[0] != '-') {
          fs::remove(a);
          break;
        }
      }
    }
    std::vector<std::string> args{(tools / child.tool).string()};
    args.insert(args.end(), child.args.begin(), child.args.end());
    platform::RunChild(args[0], args, 0, [](std::string_view) {});
  }
  const double floor = std::chrono::duration<double>(Clock::now() - floorStart).count();
  fs::current_path(home);

  const double self = after.selfSeconds - before.selfSeconds;
  const double kids = after.childrenSeconds - before.childrenSeconds;
  std::printf("uploads processed          %u of %d (%d bytes before, %d after)\n", processed, count, bytesBefore,
              bytesAfter);
  std::printf("child programs started     %zu (%.2f per upload)\n", children.size(),
              static_cast<double>(children.size()) / count);
  std::printf("whole run, wall            %.2f s  (%.1f ms per upload)\n", wall, 1000 * wall / count);
  std::printf("children, processor        %.2f s  (runner's own count of child wall time: %d s)\n", kids,
              status::ExternalSeconds);
  std::printf("program itself, processor  %.2f s  (%.2f ms per upload)\n", self, 1000 * self / count);
  std::printf("floor, wall                %.2f s  (%.1f ms per upload)\n", floor, 1000 * floor / count);
  std::printf("above the floor, wall      %.2f s  (%.2f ms per upload)\n", wall - floor, 1000 * (wall - floor) / count);
  std::printf("peak resident memory       %ld KiB\n", peakKiB);
  fs::remove_all(root);
  return processed == count ? 0 : 1;
}

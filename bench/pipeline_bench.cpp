// ZIP uploads through the whole pipeline with the default configuration and
// the real tools, against a demonstration board whose database holds a
// record for each of them, side by side with the floor: a bare loop that
// starts the same children with the same arguments in the same folders,
// through the same runner. Reports the wall time of both, their ratio
// (overall, and per upload min / median / max), the processor time of the
// program itself and of its children, the time of the file work the floor
// does outside its timed part, and the peak resident memory.
//
// usage: pipeline_bench [FOLDER [UPLOADS [MEMBERS]]]   (FOLDER a host folder,
// default /tmp; UPLOADS default 200; MEMBERS, the small members of each
// upload, default 20). Run it on an optimized build.
//
// The children's command lines are learnt in a first pass through small
// recording scripts placed ahead of the tools on PATH, upload by upload,
// together with what the program made of each upload. The timed pass runs
// the tools directly and takes each upload through the program and (put
// back as uploaded) through the floor, the program first for every other
// upload and the floor first for the rest. The bench stops with an error
// when a floor child does not end with 0 or the floor leaves something
// else than the program did, so the floor cannot time tools that fail.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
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
#include "config/config_record.h"
#include "platform/child_process.h"
#include "platform/dos_fs.h"
#include "platform/environment_override.h"
#include "platform/tool_start.h"
#include "state/run_state.h"
#include "status/log_file.h"
#include "status/statistics.h"
#include "frontends/lib/zip_listing.h"
#include "demo_board/board_fixture.h"
#include "wildcat/makewild_reader.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* UploadFolder = "T:\\WC\\FILES\\UPLOADS";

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

// Uploads of `members` members each (at least three): a text, a
// program-like binary, FILE_ID.DIZ, and small texts for the rest.
bool MakeUploads(const fs::path& stage, int count, int members) {
  fs::create_directories(stage / "members");
  for (int i = 0; i < count; ++i) {
    const fs::path m = stage / "members";
    std::string names = "README.TXT PROGRAM.EXE FILE_ID.DIZ";
    std::ofstream(m / "README.TXT") << "Upload " << i << " of the benchmark.\r\n" << std::string(2000 + i, 'r');
    std::string program(20000, '\0');
    uint32_t x = 2463534242u + static_cast<uint32_t>(i);
    for (size_t k = 0; k < program.size(); ++k) {
      x ^= x << 13, x ^= x >> 17, x ^= x << 5;
      program[k] = static_cast<char>(k % 3 == 0 ? x & 0xFF : 'A' + k % 7);
    }
    std::ofstream(m / "PROGRAM.EXE", std::ios::binary) << program;
    std::ofstream(m / "FILE_ID.DIZ") << "Benchmark upload number " << i << "\r\n";
    for (int k = 3; k < members; ++k) {
      char name[24];
      std::snprintf(name, sizeof name, "TEXT%04d.TXT", k);
      std::ofstream(m / name) << "Part " << k << " of upload " << i << ".\r\n"
                              << std::string(static_cast<size_t>(500 + 97 * k + i % 50), static_cast<char>('a' + k % 26));
      names += std::string(" ") + name;
    }
    if (Shell(m, "zip -q -X '" + (stage / UploadName(i)).string() + "' " + names) != 0) return false;
    for (const auto& e : fs::directory_iterator(m)) fs::remove(e.path());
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
  return state::HasState(state::WildcatConfigLoaded);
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
                        << "'; for a in \"$@\"; do printf '%s\\037' \"$a\"; done; printf '\\035'; "
                        << "env -0 | tr '\\000' '\\037'; printf '\\036'; } >> '" << record.string()
                        << "'\nexec '" << e.path().string() << "' \"$@\"\n";
    fs::permissions(shim, fs::perms::owner_all);
  }
}

struct ChildLine {
  std::string folder;
  std::string tool;
  std::vector<std::string> args;
  // What the program set in the child's environment beyond its own
  // (the extractor's limits), as NAME=VALUE.
  std::vector<std::string> environment;
};

std::vector<std::string> SplitFields(const std::string& text) {
  std::vector<std::string> fields;
  std::istringstream parts(text);
  std::string field;
  while (std::getline(parts, field, '\037')) fields.push_back(field);
  return fields;
}

// The recorded environment's entries that this process does not have as
// they are, leaving out what the recording shell sets of its own.
std::vector<std::string> ProgramSetEnvironment(const std::vector<std::string>& recorded) {
  std::vector<std::string> set;
  for (const std::string& entry : recorded) {
    const size_t eq = entry.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = entry.substr(0, eq);
    if (name == "PWD" || name == "OLDPWD" || name == "SHLVL" || name == "_") continue;
    const char* own = std::getenv(name.c_str());
    if (own == nullptr || entry.compare(eq + 1, std::string::npos, own) != 0) set.push_back(entry);
  }
  return set;
}

// The lines the shims appended to the record from byte offset `from` on.
std::vector<ChildLine> ReadRecord(const fs::path& record, size_t& from) {
  std::ifstream in(record, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(from));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<ChildLine> lines;
  std::istringstream records(text);
  from += text.size();
  std::string one;
  while (std::getline(records, one, '\036')) {
    const size_t mark = one.find('\035');
    const std::vector<std::string> fields = SplitFields(one.substr(0, mark));
    if (fields.size() < 2 || mark == std::string::npos) continue;
    lines.push_back({fields[0], fields[1], std::vector<std::string>(fields.begin() + 2, fields.end()),
                     ProgramSetEnvironment(SplitFields(one.substr(mark + 1)))});
  }
  return lines;
}

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

double SelfSeconds() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return Seconds(u.ru_utime) + Seconds(u.ru_stime);
}

double SelfKernelSeconds() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return Seconds(u.ru_stime);
}

double ChildrenSeconds() {
  rusage u{};
  ::getrusage(RUSAGE_CHILDREN, &u);
  return Seconds(u.ru_utime) + Seconds(u.ru_stime);
}

// What an upload became: for an archive its members' names and sizes (the
// bytes differ in access times), else its size.
std::string Outcome(const fs::path& uploads, int i) {
  const fs::path file = uploads / UploadName(i);
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return "missing";
  std::vector<toolkit::ArchiveMember> members;
  std::string error;
  if (toolkit::ReadZipDirectory(file.string(), members, error) != toolkit::ZipDirectory::Listed)
    return "size " + std::to_string(fs::file_size(file, ec));
  std::string text;
  for (const auto& m : members) text += m.name + ":" + std::to_string(m.size) + " ";
  return text;
}

// The work folder a child's folder or argument lies in, or nothing: the
// first folder below the work drive.
fs::path WorkFolderOf(const std::string& text, const fs::path& workDrive) {
  const std::string prefix = workDrive.string() + "/";
  if (text.rfind(prefix, 0) != 0) return {};
  const size_t end = text.find('/', prefix.size());
  return text.substr(0, end);
}

// The floor for one upload: its children started by a bare loop, each in its
// recorded folder with its recorded arguments and environment, and nothing
// else timed. The file work the program does between them is done untimed,
// so every child finds what it found under the program: its work folder
// made before the first child that names it (the extractor unpacks into a
// folder that exists), no archive for the packer (the program has set the
// upload aside as ".$$$"), no report left by the last scan, the work folder
// erased after packing.
//
// `fileSeconds` gets the time of that file work (making the work folder,
// erasing the old archive, the report and the work folder): what the
// cheapest loop leaving the same files would spend beside its children.
double Floor(const std::vector<ChildLine>& children, const fs::path& tools, const fs::path& workDrive,
             std::string& failure, double& runnerSeconds, double& fileSeconds) {
  const fs::path home = fs::current_path();
  double seconds = 0;
  std::vector<fs::path> workFolders;
  auto fileWork = [&](const auto& work) {
    const auto start = Clock::now();
    work();
    fileSeconds += std::chrono::duration<double>(Clock::now() - start).count();
  };
  for (const ChildLine& child : children) {
    std::vector<std::string> named = child.args;
    named.push_back(child.folder);
    for (const std::string& text : named) {
      const fs::path work = WorkFolderOf(text, workDrive);
      if (work.empty() || std::find(workFolders.begin(), workFolders.end(), work) != workFolders.end()) continue;
      fileWork([&] { fs::create_directory(work); });
      workFolders.push_back(work);
    }
    fileWork([&] { fs::create_directories(child.folder); });
    fs::current_path(child.folder);
    if (child.tool == "PKZIP.EXE") {
      for (const std::string& a : child.args) {
        if (!a.empty() && a[0] != '-') {
          fileWork([&] { fs::remove(a); });
          break;
        }
      }
    }
    platform::EnvironmentOverride environment;
    for (const std::string& entry : child.environment) {
      const size_t eq = entry.find('=');
      environment.Set(entry.substr(0, eq), entry.substr(eq + 1));
    }
    const double self0 = SelfSeconds();
    const auto start = Clock::now();
    const platform::ChildOutcome outcome =
        platform::RunChild((tools / child.tool).string(), child.args, 0, [](std::string_view) {});
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    runnerSeconds += SelfSeconds() - self0;
    // The program erases the scanner's report once read; left in place it
    // would be truncated and rewritten by the next scan instead of made anew.
    for (size_t a = 0; child.tool == "SCAN.EXE" && a + 1 < child.args.size(); ++a)
      if (child.args[a] == "/REPORT") fileWork([&] { fs::remove(child.args[a + 1]); });
    if (failure.empty() && (outcome.startError != 0 || outcome.signalled || outcome.exitCode != 0)) {
      failure = child.tool + " in " + child.folder + " ended with " +
                (outcome.startError != 0 ? "start error " + std::to_string(outcome.startError)
                 : outcome.signalled     ? "signal " + std::to_string(outcome.signal)
                                         : "exit code " + std::to_string(outcome.exitCode));
    }
  }
  fs::current_path(home);
  fileWork([&] {
    for (const fs::path& folder : workFolders) fs::remove_all(folder);
  });
  return seconds;
}

// Puts upload i back as it was uploaded.
void RestoreUpload(const fs::path& stage, const fs::path& uploads, int i) {
  const std::string name = UploadName(i);
  fs::remove(uploads / name);
  fs::remove(uploads / (name.substr(0, name.size() - 3) + "$$$"));
  fs::copy_file(stage / name, uploads / name);
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

}  // namespace

constexpr const char* UsageText =
    "usage: pipeline_bench [FOLDER [UPLOADS [MEMBERS]]]\n"
    "Runs UPLOADS ZIP uploads (default 200) of MEMBERS small members each\n"
    "(default 20, at least 3) through the whole pipeline with the real tools on a\n"
    "demonstration board made in a scratch folder inside FOLDER (a host folder,\n"
    "default /tmp), next to the bare cost of their child programs.\n"
    "Run it on an optimized build.\n";

int main(int argc, char** argv) {
  if (platform::HelpAsked(argc, argv)) {
    std::fputs(UsageText, stdout);
    return 0;
  }
  const int count = argc > 2 ? std::atoi(argv[2]) : 200;
  const int members = argc > 3 ? std::atoi(argv[3]) : 20;
  if (argc > 4 || (argc > 1 && argv[1][0] == '-') || count <= 0 || members < 3 || members > 999) {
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

  std::printf("Making %d ZIP uploads of %d members and the board...\n", count, members);
  if (!MakeUploads(root / "stage", count, members) || !MakeBoard(count)) {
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
  state::SetRunMode(state::RunModeValue::Upload);
  state::SetFileListName("T:\\VELTRANE.LST");
  status::OpenLog();

  // Pass 1: learn every upload's children and what the program made of it.
  ResetUploads(root / "stage", uploads, root / "w");
  ::setenv("PATH", ((root / "shims").string() + ":" + tools.string() + ":" + path).c_str(), 1);
  std::vector<std::vector<ChildLine>> children(static_cast<size_t>(count));
  std::vector<std::string> expected(static_cast<size_t>(count));
  size_t recordRead = 0;
  size_t started = 0;
  for (int i = 0; i < count; ++i) {
    app::ProcessFile(std::string(UploadFolder) + "\\" + UploadName(i));
    children[static_cast<size_t>(i)] = ReadRecord(record, recordRead);
    started += children[static_cast<size_t>(i)].size();
    expected[static_cast<size_t>(i)] = Outcome(uploads, i);
  }

  // Pass 2, timed: each upload through the program and through the floor,
  // in turn, so both sides see the same machine; the side that goes first
  // alternates, as the second finds the tools and the upload warmer. Every
  // floor child must end with 0 and leave what the program left.
  ResetUploads(root / "stage", uploads, root / "w");
  ::setenv("PATH", (tools.string() + ":" + path).c_str(), 1);
  status::ResetStatistics();
  double wall = 0, floor = 0, self = 0, selfKernel = 0, kids = 0, floorKids = 0, floorSelf = 0, floorRunner = 0,
         floorFiles = 0;
  std::vector<double> ratios;
  auto throughProgram = [&](int i, double& one) {
    RestoreUpload(root / "stage", uploads, i);
    const double self0 = SelfSeconds(), selfKernel0 = SelfKernelSeconds(), kids0 = ChildrenSeconds();
    const auto start = Clock::now();
    app::ProcessFile(std::string(UploadFolder) + "\\" + UploadName(i));
    one = std::chrono::duration<double>(Clock::now() - start).count();
    self += SelfSeconds() - self0;
    selfKernel += SelfKernelSeconds() - selfKernel0;
    kids += ChildrenSeconds() - kids0;
    wall += one;
    if (Outcome(uploads, i) == expected[static_cast<size_t>(i)]) return true;
    std::fprintf(stderr, "%s: the timed run made something else than the first\n", UploadName(i).c_str());
    return false;
  };
  auto throughFloor = [&](int i, double& bare) {
    RestoreUpload(root / "stage", uploads, i);
    std::string failure;
    const double floorKids0 = ChildrenSeconds(), floorSelf0 = SelfSeconds();
    bare = Floor(children[static_cast<size_t>(i)], tools, root / "w", failure, floorRunner, floorFiles);
    floorKids += ChildrenSeconds() - floorKids0;
    floorSelf += SelfSeconds() - floorSelf0;
    floor += bare;
    if (!failure.empty()) {
      std::fprintf(stderr, "%s: floor: %s\n", UploadName(i).c_str(), failure.c_str());
      return false;
    }
    if (Outcome(uploads, i) == expected[static_cast<size_t>(i)]) return true;
    std::fprintf(stderr, "%s: the floor made %s, the program %s\n", UploadName(i).c_str(),
                 Outcome(uploads, i).c_str(), expected[static_cast<size_t>(i)].c_str());
    return false;
  };
  for (int i = 0; i < count; ++i) {
    double one = 0, bare = 0;
    const bool ok = i % 2 == 0 ? throughProgram(i, one) && throughFloor(i, bare)
                               : throughFloor(i, bare) && throughProgram(i, one);
    if (!ok) return 1;
    ratios.push_back(one / bare);
  }
  const long peakKiB = PeakResidentKiB();
  const uint16_t processed = status::FilesProcessed;
  const int32_t bytesBefore = status::BytesBefore;
  const int32_t bytesAfter = status::BytesAfter;
  status::CloseLog();

  std::printf("uploads processed          %u of %d (%d bytes before, %d after)\n", processed, count, bytesBefore,
              bytesAfter);
  std::printf("child programs started     %zu (%.2f per upload), floor's the same and all ended with 0; the first upload's:\n", started,
              static_cast<double>(started) / count);
  for (const ChildLine& child : children[0]) {
    std::string line = "  in " + child.folder + ": " + child.tool;
    for (const std::string& a : child.args) line += " " + a;
    for (const std::string& e : child.environment) line += "  [" + e + "]";
    std::printf("%s\n", line.c_str());
  }
  std::printf("whole run, wall            %.2f s  (%.1f ms per upload)\n", wall, 1000 * wall / count);
  std::printf("children, processor        %.2f s  (runner's own count of child wall time: %d s)\n", kids,
              status::ExternalSeconds);
  std::printf("program itself, processor  %.2f s  (%.2f ms per upload, %.2f ms of it in the kernel)\n", self,
              1000 * self / count, 1000 * selfKernel / count);
  std::printf("floor, wall                %.2f s  (%.1f ms per upload)\n", floor, 1000 * floor / count);
  std::printf("floor's children, processor %.2f s  (the program's: %.2f s)\n", floorKids, kids);
  std::printf("floor itself, processor    %.2f s  (%.2f ms per upload, %.2f ms of it timed: the runner)\n", floorSelf,
              1000 * floorSelf / count, 1000 * floorRunner / count);
  std::printf("above the floor, wall      %.2f s  (%.2f ms per upload)\n", wall - floor, 1000 * (wall - floor) / count);
  std::printf("program / floor, wall      %.3f overall; per upload min %.3f median %.3f max %.3f\n", wall / floor,
              Percentile(ratios, 0), Percentile(ratios, 0.5), Percentile(ratios, 1));
  std::printf("floor's file work, untimed %.2f s  (%.2f ms per upload); program / (floor + it), wall %.3f\n",
              floorFiles, 1000 * floorFiles / count, wall / (floor + floorFiles));
  std::printf("peak resident memory       %ld KiB\n", peakKiB);
  fs::remove_all(root);
  return processed == count ? 0 : 1;
}

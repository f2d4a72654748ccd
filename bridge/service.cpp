/*
 * Runs the served program once for each request file that appears in the watched folders, and
 * answers each request through run files written beside it. Run adds every folder to one folder
 * watch, writes a marker into each, offers the requests already present, and then loops. Each pass
 * waits on the watch's descriptor and every child's descriptor, with a timeout from
 * MillisecondsToNextTime. It hands arrived names to Take, rescans everything when the watch
 * overflowed, answers ended children in FinishEndedRuns and enforces time limits in CheckTimes.
 * runs_ is the shared state: Take adds runs, Take and CheckTimes stop them, and FinishEndedRuns
 * removes them.
 */
#include "bridge/service.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "bridge/run_files.h"
#include "bridge/run_request.h"
#include "platform/background_child.h"
#include "platform/dos_fs.h"
#include "platform/dos_names.h"
#include "platform/event_wait.h"
#include "platform/exit_path.h"
#include "platform/file_identity.h"
#include "platform/folder_watch.h"
#include "platform/host_path.h"
#include "platform/key_file.h"
#include "platform/relay_line.h"
#include "platform/screen_file.h"

namespace bridge {

namespace {

using Clock = std::chrono::steady_clock;

// A run stopped at its time limit ends through its exit path, which waits
// the failed delay (at most 99 seconds) before it ends; past this it is
// killed.
constexpr int StopGraceSeconds = 110;
// How often the service looks at a run whose end no descriptor tells.
constexpr int BlindLookMilliseconds = 200;
// Termination signals wait for the service's own orderly end this long.
constexpr int TerminationGraceSeconds = StopGraceSeconds + 10;

void Log(const std::string& line) {
  std::fprintf(stderr, "veltrane-serve: %s\n", line.c_str());
  std::fflush(stderr);
}

// Joins a DOS folder and a name with exactly one backslash: "C:\" gives "C:\NAME" and "C:\BBS"
// gives "C:\BBS\NAME". The folder must not be empty, since its last character is read.
std::string Child(const std::string& folder, std::string_view name) {
  return folder.back() == '\\' ? folder + std::string(name) : folder + "\\" + std::string(name);
}

// A watched folder in both spellings: dos builds run-file paths, host is watched and listed, and
// identity lets Take compare a request's folder however that folder is spelled.
struct Folder {
  std::string dos;
  std::string host;
  platform::FileIdentity identity;
};

// One started child per request. request is the identity the request file had when it was taken,
// so a rewritten file can be told apart from the same one; killAt only counts once stopping is
// set.
struct ServedRun {
  size_t folder = 0;
  std::string stem;
  std::string requestDos;
  platform::FileIdentity request;
  platform::BackgroundChild child;
  int limitSeconds = 0;
  Clock::time_point deadline;
  Clock::time_point killAt;
  bool stopping = false;
  bool orphaned = false;  // its request was replaced: nobody waits for its answer
};

class Service {
 public:
  explicit Service(const ServiceSettings& settings) : settings_(settings) {}
  int Run();

 private:
  bool Watch();
  void WriteMarkers();
  void ScanAll();
  void Take(size_t folder, const std::string& hostName);
  void Finish(ServedRun& run);
  void FinishEndedRuns();
  void CheckTimes();
  void Stop();
  int MillisecondsToNextTime() const;
  std::string RunFile(size_t folder, const std::string& stem, std::string_view extension) const {
    return Child(folders_[folder].dos, stem + std::string(extension));
  }
  bool WriteRunFile(size_t folder, const std::string& stem, std::string_view extension, const std::string& text);
  void Refuse(size_t folder, const std::string& stem, const std::string& requestDos, const std::string& fault);

  // Held by reference: the settings given to Serve outlive the temporary Service built there.
  const ServiceSettings& settings_;
  std::vector<Folder> folders_;
  // unique_ptr keeps each run at a fixed address while the vector grows or erases around it.
  std::vector<std::unique_ptr<ServedRun>> runs_;
  platform::FolderWatch watch_;
};

// The markers go when the service ends, however it ends, so that a starter
// fails its upload at once rather than waiting for an answer.
std::vector<std::string> markerPaths;

// A free function over a global list, so it can serve as an exit routine; clearing the list makes
// a second call (Stop, then exit) do nothing.
void RemoveMarkers() {
  for (const std::string& marker : markerPaths) (void)platform::EraseFile(marker);  // one already gone is no fault
  markerPaths.clear();
}

// Folder indexes in folders_ follow the order of settings_.folders; the first folder that cannot
// be resolved, identified or watched makes Run return 1 before any marker exists.
bool Service::Watch() {
  for (const std::string& dos : settings_.folders) {
    Folder folder;
    folder.dos = dos;
    if (platform::DosToHost(dos, folder.host) != platform::DosOk || !platform::IdentityOf(folder.host, folder.identity) ||
        !watch_.Add(folder.host)) {
      Log("cannot watch " + dos);
      return false;
    }
    folders_.push_back(folder);
  }
  return true;
}

// A marker that cannot be created is only logged: its folder is still served, and only created
// markers are recorded for removal.
void Service::WriteMarkers() {
  for (const Folder& folder : folders_) {
    const std::string marker = Child(folder.dos, MarkerName);
    platform::DosFile file;
    if (file.Create(marker) != platform::DosOk) {
      Log("cannot write " + marker);
      continue;
    }
    const std::string text = "Veltrane host service: requests in this folder are served\r\n";
    file.Write(text.data(), text.size());
    file.Close();
    markerPaths.push_back(marker);
    Log("serving " + folder.dos);
  }
}

// Take ignores names that are no request and requests already taken or answered, so rescanning
// after an overflow starts nothing twice; a folder that cannot be listed is skipped.
void Service::ScanAll() {
  for (size_t i = 0; i < folders_.size(); ++i) {
    std::vector<platform::names::FolderName> entries;
    if (!platform::names::ListFolder(folders_[i].host, entries)) continue;
    for (const auto& entry : entries) Take(i, entry.host);
  }
}

bool Service::WriteRunFile(size_t folder, const std::string& stem, std::string_view extension, const std::string& text) {
  // Written beside and put in place whole: the starter never reads half.
  const std::string target = RunFile(folder, stem, extension);
  // The temporary name keeps the first three characters of the extension and adds "$": an
  // extension ".ANS" would give ".AN$".
  const std::string fresh = RunFile(folder, stem, std::string(extension.substr(0, 3)) + "$");
  platform::DosFile file;
  if (file.Create(fresh) != platform::DosOk) return false;
  const bool written = file.Write(text.data(), text.size()) == platform::DosOk;
  // On any failed write, close or replace the temporary file is erased, so none lingers beside the
  // target.
  if (file.Close() != platform::DosOk || !written || platform::ReplaceFile(fresh, target) != platform::DosOk) {
    (void)platform::EraseFile(fresh);
    return false;
  }
  return true;
}

// The refusal answer is status 1 with the fault text, and no acknowledgement is written, so the
// starter learns at once that nothing runs.
void Service::Refuse(size_t folder, const std::string& stem, const std::string& requestDos, const std::string& fault) {
  Log(requestDos + " refused: " + fault + "; nothing is run");
  WriteRunFile(folder, stem, AnswerExtension, "1 refused: " + fault + "\r\n");
}

void Service::Take(size_t folder, const std::string& hostName) {
  std::string stem;
  if (!RequestStem(hostName, stem)) return;
  const Folder& where = folders_[folder];
  const std::string requestDos = RunFile(folder, stem, RequestExtension);
  platform::FileIdentity identity;
  if (!platform::IdentityOf(platform::host::Join(where.host, hostName), identity)) return;
  // A live run for the same stem whose request file now has another identity means the request was
  // written anew. The old run is marked orphaned, so Finish writes no answer for it, and is asked
  // to terminate; the new request then goes on.
  for (auto& run : runs_) {
    if (run->folder != folder || run->stem != stem || run->orphaned) continue;
    if (run->request == identity) return;  // taken already
    // The node's starter gave up on the earlier run and asks anew.
    Log(run->requestDos + ": a new request replaces the running one, which is stopped");
    run->orphaned = true;
    run->child.Terminate();
  }
  // An existing answer means this request file was handled already, for instance when a rescan
  // meets it again.
  if (platform::FileExists(RunFile(folder, stem, AnswerExtension))) return;  // answered before

  // One byte more than LongestRequest is read, so an overlong request shows up as longer than the
  // limit.
  std::string text(LongestRequest + 1, '\0');
  size_t got = 0;
  platform::DosFile file;
  if (file.Open(requestDos, platform::OpenMode::Read) != platform::DosOk ||
      file.Read(text.data(), text.size(), got) != platform::DosOk)
    return;  // gone again
  file.Close();
  text.resize(got);

  RunRequest request;
  std::string fault = ReadRunRequest(text, request);
  std::string folderHost;
  platform::FileIdentity folderIdentity;
  // The request's folder must resolve to the same identity as the folder it was found in. Any
  // spelling that reaches that folder passes; anything else is refused.
  if (fault.empty() && (platform::DosToHost(request.folder, folderHost) != platform::DosOk ||
                        !platform::IdentityOf(folderHost, folderIdentity) || !(folderIdentity == where.identity)))
    fault = "a folder other than its own (" + request.folder + ")";
  if (!fault.empty()) {
    Refuse(folder, stem, requestDos, fault);
    return;
  }

  auto run = std::make_unique<ServedRun>();
  run->folder = folder;
  run->stem = stem;
  run->requestDos = requestDos;
  run->request = identity;
  // Host paths of the run files, passed to the child through the environment so it finds its
  // screen, key and relay files beside the request.
  const auto hostOf = [&](std::string_view extension) {
    std::string host;
    platform::DosToHost(RunFile(folder, stem, extension), host);
    return host;
  };
  // An empty node id gives nullopt rather than an empty value.
  platform::EnvironmentChanges changes{
      {"WCNODEID", request.nodeId.empty() ? std::nullopt : std::optional<std::string>(request.nodeId)},
      {platform::ScreenFileVariable, hostOf(ScreenExtension)},
      {platform::KeyFileVariable, hostOf(KeysExtension)},
      {platform::RelayFileVariable, hostOf(RelayExtension)},
      {platform::RelayNoCarrierVariable, hostOf(NoCarrierExtension)},
  };
  // The acknowledgement carries the limit in force, for example "1800\r\n". It is written before
  // the start, so an acknowledged request can still be answered "1 not started".
  const int limit = RunTimeLimitSeconds(request, settings_.runTimeLimitSeconds);
  WriteRunFile(folder, stem, AcknowledgementExtension, std::to_string(limit) + "\r\n");
  std::string shown;
  for (const std::string& argument : request.arguments) shown += " " + argument;
  // A nonzero DOS error drops the run: the unique_ptr frees it here and it never enters runs_.
  if (const uint16_t error = run->child.Start(settings_.program, request.arguments, where.host, changes); error != 0) {
    Log(requestDos + ": veltrane could not be started (DOS error " + std::to_string(error) + ")");
    WriteRunFile(folder, stem, AnswerExtension, "1 not started\r\n");
    return;
  }
  Log(requestDos + ": veltrane" + shown + " in " + request.folder +
      (request.nodeId.empty() ? "" : " for node " + request.nodeId));
  run->limitSeconds = limit;
  // The deadline counts from the successful start, not from when the request arrived.
  run->deadline = Clock::now() + std::chrono::seconds(limit);
  runs_.push_back(std::move(run));
}

void Service::Finish(ServedRun& run) {
  const platform::ChildOutcome& outcome = run.child.Outcome();
  // Every end of the program's own (normal, the minute timer, a termination
  // signal) reports the verdict to the board; any other end may not have.
  const bool reported = !outcome.signalled && (outcome.exitCode == 0 || outcome.exitCode == 20 || outcome.exitCode == 255);
  const std::string how = outcome.signalled ? "killed by signal " + std::to_string(outcome.signal)
                                            : "ended with exit code " + std::to_string(outcome.exitCode);
  Log(run.requestDos + ": " + how + (reported ? "" : "; the starter fails the upload"));
  // An orphaned run is only logged; a newer run under the same stem owns the answer.
  if (run.orphaned) return;
  std::string requestHost;
  platform::FileIdentity now;
  // The answer is written only while the request file still has the identity it had when taken; a
  // removed or rewritten request means nobody waits for this answer.
  if (platform::DosToHost(run.requestDos, requestHost) != platform::DosOk || !platform::IdentityOf(requestHost, now) ||
      !(now == run.request))
    return;  // its starter is gone
  // Exit code 20 gives "0 20"; any unreported end gives status 1 with how it ended, such as "1
  // ended with exit code 3".
  WriteRunFile(run.folder, run.stem, AnswerExtension,
               reported ? "0 " + std::to_string(outcome.exitCode) + "\r\n" : "1 " + how + "\r\n");
}

// Answers every run that has ended and forgets it.
void Service::FinishEndedRuns() {
  for (auto it = runs_.begin(); it != runs_.end();) {
    if ((*it)->child.Ended()) {
      Finish(**it);
      // erase returns the next element, so no run is skipped, and the run is freed only after
      // Finish has used it.
      it = runs_.erase(it);
    } else {
      ++it;
    }
  }
}

// Stopping has two stages per run. At the deadline the run is asked to terminate; if it is still
// running at killAt, StopGraceSeconds later, it is killed. Kill repeats on later passes until
// FinishEndedRuns sees the end.
void Service::CheckTimes() {
  const auto now = Clock::now();
  for (auto& run : runs_) {
    if (!run->stopping && now >= run->deadline) {
      Log(run->requestDos + ": ran past its time limit of " + std::to_string(run->limitSeconds) +
          " seconds and is stopped");
      run->stopping = true;
      run->killAt = now + std::chrono::seconds(StopGraceSeconds);
      run->child.Terminate();
    } else if (run->stopping && now >= run->killAt) {
      run->child.Kill();
    }
  }
}

// Gives -1 when no run exists. The time left is truncated to milliseconds and then raised by one:
// 1500.4 ms left gives 1501, so the wait ends just past the deadline. A time already passed gives
// 0, and the cap keeps a day within int range.
int Service::MillisecondsToNextTime() const {
  int ms = -1;
  const auto now = Clock::now();
  for (const auto& run : runs_) {
    const auto next = run->stopping ? run->killAt : run->deadline;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count();
    int wait = static_cast<int>(std::clamp<long long>(left + 1, 0, 24LL * 3600 * 1000));
    // A child without a descriptor cannot wake the wait when it ends, so it is looked at every 200
    // ms.
    if (run->child.Descriptor() < 0) wait = std::min(wait, BlindLookMilliseconds);
    ms = ms < 0 ? wait : std::min(ms, wait);
  }
  return ms;
}

// The markers go first, so new starters fail at once. After StopGraceSeconds the remaining runs
// are killed on every pass, and each pass waits at most 200 ms before answering and removing the
// runs that ended.
void Service::Stop() {
  RemoveMarkers();
  Log("stopping: " + std::to_string(runs_.size()) + " run(s) asked to end");
  for (auto& run : runs_) run->child.Terminate();
  const auto giveUp = Clock::now() + std::chrono::seconds(StopGraceSeconds);
  while (!runs_.empty()) {
    std::vector<int> fds;
    for (const auto& run : runs_) fds.push_back(run->child.Descriptor());
    if (Clock::now() >= giveUp)
      for (auto& run : runs_) run->child.Kill();
    platform::WaitForInput(fds, BlindLookMilliseconds);
    FinishEndedRuns();
  }
}

int Service::Run() {
  if (!Watch()) return 1;
  // Registered before any marker is written, so every marker written is removed however the
  // process ends.
  platform::AddExitRoutine(RemoveMarkers);
  platform::DeferTerminationSignals(TerminationGraceSeconds);
  WriteMarkers();
  ScanAll();  // requests that came before the watch began
  for (;;) {
    std::vector<int> fds{watch_.Descriptor()};
    for (const auto& run : runs_) fds.push_back(run->child.Descriptor());
    bool terminating = false;
    platform::WaitForInput(fds, MillisecondsToNextTime(), terminating);
    if (terminating) {
      Stop();
      return 0;
    }
    bool overflowed = false;
    // Arrivals are matched to folders by host path; an arrival in no watched folder is dropped.
    for (const platform::ArrivedFile& arrived : watch_.Take(overflowed)) {
      for (size_t i = 0; i < folders_.size(); ++i)
        if (folders_[i].host == arrived.folder) Take(i, arrived.name);
    }
    // An overflowed watch may have lost arrivals, so every folder is listed again.
    if (overflowed) ScanAll();
    // Ended runs are answered before times are checked, so a run that ended at its deadline is not
    // sent a stop.
    FinishEndedRuns();
    CheckTimes();
  }
}

}  // namespace

int Serve(const ServiceSettings& settings) { return Service(settings).Run(); }

}  // namespace bridge

/*
 * Adds files to an archive or deletes members from it through a caller-given tool command, then
 * checks the result by listing the archive again. AddToArchive collects files from the current
 * folder for each spec and removes duplicates before running the command. It then requires every
 * file to appear among the stored names. DeleteFromArchive requires every spec to match a member
 * before running the command, then requires none of the chosen names to remain.
 */
#include "frontends/lib/archive_update.h"

#include <set>

#include "platform/dos_wildcard.h"
#include "frontends/lib/archive_listing.h"
#include "frontends/lib/exit_codes.h"
#include "frontends/lib/front_end.h"
#include "frontends/lib/host_tree.h"
#include "frontends/lib/member_names.h"
#include "frontends/lib/run_tool.h"

namespace toolkit {
namespace {

std::string BaseOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Only files are compared, so folder entries the tool adds do not matter.
std::set<std::string> MemberNames(const std::vector<ArchiveMember>& members) {
  std::set<std::string> names;
  for (const ArchiveMember& m : members) {
    if (!m.directory) names.insert(SlashName(m.name));
  }
  return names;
}

}  // namespace

int AddToArchive(const AddJob& job) {
  std::vector<std::string> files;
  std::set<std::string> seen;
  std::string archive = AbsolutePath(job.archive);
  for (const std::string& spec : job.specs) {
    std::string mask = SlashName(spec);
    // A plain name means that one file; only masks search subfolders.
    bool recurse = job.recurse && platform::HasWildcard(mask);
    for (std::string& f : CollectFiles(".", mask, recurse, archive)) {
      // A file matched by several specs is added once, in the order first found.
      if (seen.insert(f).second) files.push_back(std::move(f));
    }
  }
  if (files.empty()) {
    Say(job.tool, "no files found to add");
    // Stops before running the tool, so no archive is created or touched.
    return kExitNoMatch;
  }
  Say(job.tool, "adding " + std::to_string(files.size()) + " file(s) to " + job.archive);
  int rc = RunTool(job.command(archive, files));
  if (rc != 0) {
    Say(job.tool, "adding failed (" + ToolResultText(rc) + ")");
    return kExitToolFailed;
  }
  std::vector<ArchiveMember> members;
  std::string error;
  if (!job.list(archive, members, error)) {
    Say(job.tool, job.archive + ": " + error);
    return kExitToolFailed;
  }
  std::set<std::string> stored = MemberNames(members);
  for (const std::string& f : files) {
    // Without keepPaths only the base name is stored, so "sub/a.txt" is looked up as "a.txt".
    std::string expected = job.keepPaths ? f : BaseOf(f);
    if (stored.count(expected) == 0) {
      Say(job.tool, "adding failed: " + f + " is not in the archive");
      return kExitToolFailed;
    }
  }
  return kExitOk;
}

int DeleteFromArchive(const std::string& tool, const std::string& archive, const std::vector<std::string>& specs,
                      const UpdateCommand& command, const ArchiveLister& list) {
  std::string path = AbsolutePath(archive);
  if (path.empty() || !IsPlainFile(path)) {
    Say(tool, "archive " + archive + " not found");
    return kExitNotFound;
  }
  std::vector<ArchiveMember> members;
  std::string error;
  if (!list(path, members, error)) {
    Say(tool, archive + ": " + error);
    return kExitToolFailed;
  }
  std::vector<std::string> names;
  std::set<std::string> chosen;
  for (const std::string& spec : specs) {
    std::vector<std::string> matched = SelectMembers(members, spec);
    // A spec matching nothing ends the whole deletion before the tool runs.
    if (matched.empty()) {
      Say(tool, "no member matches " + spec);
      return kExitNoMatch;
    }
    for (std::string& m : matched) {
      if (chosen.insert(m).second) names.push_back(std::move(m));
    }
  }
  for (const std::string& n : names) Say(tool, "deleting " + n);
  int rc = RunTool(command(path, names));
  if (rc != 0) {
    Say(tool, "deleting failed (" + ToolResultText(rc) + ")");
    return kExitToolFailed;
  }
  // A tool may remove an archive it emptied; that is a finished deletion.
  if (!IsPlainFile(path)) return kExitOk;
  // The same members vector is reused for the second listing.
  if (!list(path, members, error)) {
    Say(tool, archive + ": " + error);
    return kExitToolFailed;
  }
  for (const ArchiveMember& m : members) {
    // Any chosen non-directory name still listed means the tool did not delete it.
    if (!m.directory && chosen.count(m.name) != 0) {
      Say(tool, "deleting failed: " + m.name + " is still in the archive");
      return kExitToolFailed;
    }
  }
  return kExitOk;
}

}  // namespace toolkit

// DOS path translation and name aliases. The input, split at NUL bytes: the
// first part lists host names ('\n' between them) made as files in the folder
// of C:\D; every further part is a path given to the translation in both
// directions. Checked: each name of the folder has one DOS name, that DOS
// name leads back to it, and a host path comes back as the same DOS path.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_folder.h"
#include "platform/dos_fs.h"
#include "platform/dos_names.h"

namespace {

std::vector<std::string> Split(std::string_view text, char at) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == at) {
      parts.emplace_back();
    } else {
      parts.back().push_back(c);
    }
  }
  return parts;
}

bool FitsHost(const std::string& name) {
  return !name.empty() && name.size() <= 255 && name != "." && name != ".." &&
         name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Folder();
  fuzz::ClearFolder();
  const std::vector<std::string> parts = Split(std::string_view(reinterpret_cast<const char*>(data), size), '\0');

  // The names of one folder: each at most once.
  std::vector<std::string> hostNames;
  std::set<std::string> distinctHosts;
  for (const std::string& name : Split(parts[0], '\n')) {
    if (FitsHost(name) && hostNames.size() < 16 && distinctHosts.insert(name).second) hostNames.push_back(name);
  }

  // Aliases on their own: one DOS name per host name, no two alike.
  const std::vector<std::string> dosNames = platform::names::AssignDosNames(hostNames);
  FUZZ_CHECK(dosNames.size() == hostNames.size());
  std::set<std::string> seen;
  for (const std::string& dos : dosNames) {
    FUZZ_CHECK(!dos.empty());
    for (char c : dos)
      FUZZ_CHECK(c == '.' || c == '~' || platform::names::IsDosCharacter(c));
    seen.insert(platform::names::Upper(dos));
  }
  FUZZ_CHECK(seen.size() == hostNames.size());

  // The same names as files in a folder.
  const std::string folder = (fuzz::Folder() / "D").string();
  fuzz::WriteHostFile("D/.keep", "");
  std::filesystem::remove(fuzz::Folder() / "D/.keep");
  for (const std::string& name : hostNames) fuzz::WriteHostFile(std::filesystem::path("D") / name, "");
  std::vector<platform::names::FolderName> entries;
  FUZZ_CHECK(platform::names::ListFolder(folder, entries));
  for (const auto& entry : entries) {
    std::string back;
    FUZZ_CHECK(platform::names::HostNameIn(folder, entry.dos, back) && back == entry.host);
    std::string host;
    FUZZ_CHECK(platform::DosToHost("C:\\D\\" + entry.dos, host) == platform::DosOk && host == folder + "/" + entry.host);
    std::string dos;
    FUZZ_CHECK(platform::HostToDos(host, dos) && dos == "C:\\D\\" + entry.dos);
  }

  // Any path, both ways and through the command-line form.
  (void)platform::ChangeDirectory("C:\\D");
  for (size_t i = 1; i < parts.size() && i < 5; ++i) {
    const std::string& path = parts[i];
    std::string host;
    std::string dos;
    if (platform::DosToHost(path, host) == platform::DosOk) {
      // A DOS path never leads out of its drive's folder.
      FUZZ_CHECK(host.compare(0, fuzz::Folder().string().size(), fuzz::Folder().string()) == 0);
      (void)platform::HostToDos(host, dos);
    }
    (void)platform::HostToDos(folder + "/" + path, dos);
    (void)platform::ToDosPath(path, dos);
    for (const std::string& name : hostNames) (void)platform::DosWildcardMatch(path, name);
  }
  return 0;
}

/*
 * Turns the JSON listing that lsar prints into ArchiveMember records, marking directories, links
 * and special files. ListArchive runs lsar and passes its output to ParseArchiveListing.
 * ListZipArchive first tries the in-process ZIP directory reader and falls back to lsar only for
 * forms that reader reports as unsupported.
 */
#include "frontends/lib/archive_listing.h"

#include "frontends/lib/json_value.h"
#include "frontends/lib/run_tool.h"
#include "frontends/lib/zip_listing.h"

namespace toolkit {
namespace {

// These are the POSIX st_mode file-type bits: the mask, a regular file, a directory and a symbolic
// link.
constexpr int64_t kTypeMask = 0170000;
constexpr int64_t kTypeFile = 0100000;
constexpr int64_t kTypeDir = 0040000;
constexpr int64_t kTypeLink = 0120000;

}  // namespace

bool ParseArchiveListing(const std::string& json, std::vector<ArchiveMember>& members, std::string& error) {
  JsonValue doc;
  if (!ParseJson(json, doc, error)) {
    error = "unreadable listing (" + error + ")";
    return false;
  }
  if (doc.type != JsonValue::Type::Object) {
    error = "unreadable listing";
    return false;
  }
  if (doc.Find("lsarError") != nullptr) {
    error = "not a readable archive (lister error " + std::to_string(doc.Integer("lsarError")) + ")";
    return false;
  }
  const JsonValue* contents = doc.Find("lsarContents");
  if (contents == nullptr || contents->type != JsonValue::Type::Array) {
    error = "not a readable archive";
    return false;
  }
  members.clear();
  for (const JsonValue& entry : contents->items) {
    const JsonValue* name = entry.Find("XADFileName");
    // One entry without a string name fails the whole listing.
    if (entry.type != JsonValue::Type::Object || name == nullptr || name->type != JsonValue::Type::String) {
      error = "member without a name";
      return false;
    }
    ArchiveMember m;
    m.name = name->text;
    int64_t size = entry.Integer("XADFileSize", 0);
    // An absent or negative size counts as 0.
    m.size = size > 0 ? static_cast<uint64_t>(size) : 0;
    int64_t mode = entry.Integer("XADPosixPermissions", 0) & kTypeMask;
    m.directory = entry.Integer("XADIsDirectory") != 0 || mode == kTypeDir;
    m.link = entry.Integer("XADIsLink") != 0 || entry.Integer("XADIsHardLink") != 0 ||
             entry.Find("XADLinkDestination") != nullptr || mode == kTypeLink;
    m.special = entry.Integer("XADIsCharacterDevice") != 0 || entry.Integer("XADIsBlockDevice") != 0 ||
                entry.Integer("XADIsFIFO") != 0 ||
                (mode != 0 && mode != kTypeFile && mode != kTypeDir && mode != kTypeLink);
    members.push_back(std::move(m));
  }
  return true;
}

bool ListArchive(const std::string& archive, std::vector<ArchiveMember>& members, std::string& error) {
  std::string json;
  ToolOptions options;
  options.output = &json;
  // A name starting with '-' gets "./" so lsar cannot read it as an option.
  std::string path = archive.rfind('-', 0) == 0 ? "./" + archive : archive;
  int rc = RunTool({"lsar", "-j", "-nr", path}, options);
  if (rc == kToolNotStarted) {
    error = "the archive lister (lsar) is not installed";
    return false;
  }
  // The JSON is parsed before rc is checked, so an lsarError in it is reported in preference to
  // the bare exit code.
  if (!ParseArchiveListing(json, members, error)) return false;
  if (rc != 0) {
    error = "not a readable archive (lister " + ToolResultText(rc) + ")";
    return false;
  }
  return true;
}

bool ListZipArchive(const std::string& archive, std::vector<ArchiveMember>& members, std::string& error) {
  switch (ReadZipDirectory(archive, members, error)) {
    case ZipDirectory::Listed: return true;
    // A damaged ZIP is final; only Unsupported is handed on to lsar.
    case ZipDirectory::Damaged: return false;
    case ZipDirectory::Unsupported: break;
  }
  return ListArchive(archive, members, error);
}

}  // namespace toolkit

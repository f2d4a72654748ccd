/*
 * Parses help text line by line into topics: a ".topic N title" heading starts one, the lines up
 * to the next heading belong to it, and lines starting with a semicolon are skipped. Load reads a
 * whole host file and refuses one with no topic. Find looks up a topic by number, and the first
 * topic with that number wins.
 */
#include "ui/help_file.h"

#include <fstream>
#include <sstream>

namespace ui {

HelpFile HelpFile::Parse(const std::string& text) {
  HelpFile file;
  std::istringstream in(text);
  std::string line;
  HelpTopic* topic = nullptr;
  while (std::getline(in, line)) {
    // A CRLF line loses its carriage return.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(".topic", 0) == 0) {
      std::istringstream head(line.substr(6));
      int number = 0;
      if (!(head >> number) || number <= 0) {
        topic = nullptr;  // a broken heading: its lines go nowhere
        continue;
      }
      std::string title;
      // The rest of the line after the number, with leading blanks removed, is the title: ".topic
      // 51 File Name" gives 51 and "File Name".
      std::getline(head, title);
      const size_t start = title.find_first_not_of(' ');
      file.topics_.push_back({number, start == std::string::npos ? "" : title.substr(start), {}});
      // The pointer is taken right after each push, so a later push that moves the vector cannot
      // leave it stale.
      topic = &file.topics_.back();
      continue;
    }
    if (!line.empty() && line[0] == ';') continue;
    if (topic) topic->lines.push_back(line);
  }
  // Blank lines at the end of each topic are dropped.
  for (HelpTopic& t : file.topics_)
    while (!t.lines.empty() && t.lines.back().empty()) t.lines.pop_back();
  return file;
}

std::optional<HelpFile> HelpFile::Load(const std::string& hostPath, std::string& error) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) {
    error = "cannot open " + hostPath;
    return std::nullopt;
  }
  std::ostringstream all;
  all << in.rdbuf();
  HelpFile file = Parse(all.str());
  if (file.topics_.empty()) {
    error = hostPath + " holds no topic";
    return std::nullopt;
  }
  return file;
}

const HelpTopic* HelpFile::Find(int number) const {
  for (const HelpTopic& t : topics_)
    if (t.number == number) return &t;
  return nullptr;
}

}  // namespace ui

#pragma once
// A help file: plain text with numbered topics.
//
//   ; a line starting with a semicolon is a comment
//   .topic 51 File Name
//   The lines of the topic, shown as they are (up to the next ".topic").
//
// Topic lines are code page 437 text; a form feed line ("\f" alone) starts
// a new page in the help window.
#include <optional>
#include <string>
#include <vector>

namespace ui {

struct HelpTopic {
  int number = 0;
  std::string title;
  std::vector<std::string> lines;
};

class HelpFile {
 public:
  // Reads and parses the file at a host path; std::nullopt (and a reason in
  // `error`) when it cannot be read or holds no topic.
  static std::optional<HelpFile> Load(const std::string& hostPath, std::string& error);
  static HelpFile Parse(const std::string& text);

  const HelpTopic* Find(int number) const;
  const std::vector<HelpTopic>& Topics() const { return topics_; }

 private:
  std::vector<HelpTopic> topics_;
};

}  // namespace ui

// The file-open dialog on the listing of the DOS view.
#include "ui/file_dialog.h"

#include <algorithm>
#include <cstdio>

#include "platform/dos_fs.h"
#include "platform/dos_path_text.h"
#include "platform/keyboard.h"
#include "ui/colors.h"
#include "ui/file_listing.h"
#include "ui/fitted_text.h"
#include "ui/key_source.h"
#include "ui/window.h"

namespace ui {
namespace {

namespace Key = platform::Key;

// The frame's top left corner is at row 5, column 17.
constexpr Rect DialogInterior{6, 18, 20, 62};
// Rows inside the window, 1-based: the Name line, the folder line, a rule at row 3, ten list rows
// from 4 to 13, and the info line at row 15.
constexpr int NameRow = 1;
constexpr int FolderRow = 2;
constexpr int ListTop = 4;
constexpr int ListRows = 10;
constexpr int InfoRow = 15;
// Columns for an entry's name in a list line, before its size and date or its kind tag.
constexpr int NameWidth = 20;
// The same 79 as MaxChosenName, the longest full name the listing hands back.
constexpr size_t MaxTyped = 79;

// A long folder keeps its end, where the operator is.
std::string FolderShown(const std::string& dir, size_t width) {
  // The last width-3 characters follow "...", so a 50-character folder in 40 columns shows "..."
  // and its last 37.
  if (dir.size() <= width) return dir;
  return "..." + dir.substr(dir.size() - (width - 3));
}

// A list line is a blank, the name fitted to 20 columns, a blank, then the kind tag or, for a
// file, its size right-aligned in 10 columns and its date as mm-dd-yy.
std::string EntryLine(const ListedEntry& e) {
  std::string name = e.name;
  std::string right;
  switch (e.kind) {
    case ListedEntry::Kind::Parent:
      name = "..\\";
      right = "<UP>";
      break;
    case ListedEntry::Kind::Folder:
      name += "\\";
      right = "<DIR>";
      break;
    case ListedEntry::Kind::Drive:
      right = "<DRIVE>";
      break;
    case ListedEntry::Kind::File: {
      char text[48];
      const platform::StampParts p = platform::UnpackStamp(e.stamp);
      std::snprintf(text, sizeof text, "%10lld  %02d-%02d-%02d", static_cast<long long>(e.size), p.month, p.day,
                    p.year % 100);
      right = text;
      break;
    }
  }
  if (name.size() > NameWidth) name = name.substr(0, NameWidth - 1) + "\x10";  // cut names end in a mark
  return " " + Fitted(name, NameWidth) + " " + right;
}

class FileDialog {
 public:
  FileDialog(const HelpProc& help, std::string startDir)
      : help_(help), listing_(std::move(startDir)), window_(DialogInterior, FrameStyle::Double, " File Open ") {}

  std::string Run();
  void SetLongestName(size_t length) { listing_.SetLongestName(length); }

 private:
  void Draw();
  void Select(long to);
  void Opened(const std::string& left);
  void DrawScrollBar(size_t total) const;

  // Held by reference, so the HelpProc must outlive the dialog; OpenFileDialog passes its options'
  // member, which lives through Run.
  const HelpProc& help_;
  FileListing listing_;
  Window window_;
  std::string typed_;
  bool inName_ = false;
  bool freshName_ = false;  // the Name line shows the mask, not yet typed over
  // selected_ indexes listing_.Entries(); top_ is the first entry in the list rows, and Select
  // keeps selected_ between top_ and top_ + ListRows - 1.
  size_t selected_ = 0;
  size_t top_ = 0;
};

// A folder was opened. Coming up from a folder, that folder is selected.
void FileDialog::Opened(const std::string& left) {
  // Every newly listed folder starts at its first entry with the Name text cleared; `left` is the
  // folder shown before.
  selected_ = 0;
  top_ = 0;
  typed_.clear();
  // Only when the new folder is the parent of the one left, as when C:\BBS\UP is left for C:\BBS,
  // is the folder UP looked up and selected.
  if (platform::names::DirectoryPart(left) != listing_.Directory()) return;
  const std::string name = platform::names::FileNamePart(left);
  const auto& entries = listing_.Entries();
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].kind == ListedEntry::Kind::Folder && entries[i].name == name) Select(static_cast<long>(i));
  }
}

// Clamps to the entries (0 on an empty list), then scrolls as little as needed: with top_ 0 and a
// selection of 12, top_ becomes 12 - 10 + 1 = 3.
void FileDialog::Select(long to) {
  const long last = static_cast<long>(listing_.Entries().size()) - 1;
  selected_ = static_cast<size_t>(std::clamp(to, 0L, std::max(0L, last)));
  if (selected_ < top_) top_ = selected_;
  if (selected_ >= top_ + ListRows) top_ = selected_ - ListRows + 1;
}

void FileDialog::Draw() {
  const int width = window_.Cols();
  const std::string shownName = inName_ ? typed_ : listing_.Mask();
  window_.Write(NameRow, 1, " Name: ", Attr::Prompt);
  window_.Write(NameRow, 8, Fitted(shownName, static_cast<size_t>(width - 9)), inName_ ? Attr::ActiveField : Attr::Field);
  window_.Write(FolderRow, 1, Fitted(" " + FolderShown(listing_.Directory(), static_cast<size_t>(width - 2)),
                                     static_cast<size_t>(width)), Attr::Hint);
  // The list is set apart by a line joined to the frame.
  const Rect inner = window_.Interior();
  // Window row ListTop-1 is screen row inner.top + ListTop - 2; the joining characters go on the
  // frame columns either side of the interior.
  const int ruleRow = inner.top + ListTop - 2;
  PutCell(ruleRow, inner.left - 1, 0xC7, Attr::Frame);
  window_.Write(ListTop - 1, 1, std::string(static_cast<size_t>(width), '\xC4'), Attr::Frame);
  PutCell(ruleRow, inner.right + 1, 0xB6, Attr::Frame);
  const auto& entries = listing_.Entries();
  for (int r = 0; r < ListRows; ++r) {
    const size_t i = top_ + static_cast<size_t>(r);
    std::string line = i < entries.size() ? EntryLine(entries[i]) : "";
    // Highlighted only while the list has focus and the row holds a real entry.
    const uint8_t attr = (i == selected_ && !inName_ && i < entries.size()) ? Attr::ActiveField : Attr::Text;
    window_.Write(ListTop + r, 1, Fitted(line, static_cast<size_t>(width)), attr);
  }
  DrawScrollBar(entries.size());
  std::string info = " Enter=Open  Tab=Name  Esc=Cancel  F1=Help";
  uint8_t infoAttr = Attr::Hint;
  // A problem from the last choice takes the place of the key hints; otherwise an aliased entry
  // shows its host name.
  if (!listing_.Problem().empty()) {
    info = " " + listing_.Problem();
    infoAttr = Attr::Alert;
  } else if (selected_ < entries.size() && !entries[selected_].hostName.empty()) {
    info = " " + entries[selected_].name + " is " + entries[selected_].hostName;
  }
  window_.Write(InfoRow, 1, Fitted(info, static_cast<size_t>(width)), infoAttr);
  // In the Name line the cursor follows the typed text but stops width-10 columns in; in the list
  // it sits on the selected row.
  if (inName_) window_.GotoXY(NameRow, 8 + static_cast<int>(std::min<size_t>(typed_.size(), width - 10)));
  else window_.GotoXY(ListTop + static_cast<int>(selected_ - top_), 2);
}

// A scroll bar in the frame beside the list: character 176 with the
// slider (178) where the selected entry lies in the whole list.
void FileDialog::DrawScrollBar(size_t total) const {
  const Rect inner = window_.Interior();
  const int col = inner.right + 1;
  const int first = inner.top + ListTop - 1;
  // The slider scales the selection over the whole list: with 31 entries and index 15 selected, 15
  // * 9 / 30 = 4, the fifth row. With one entry or none it stays on the first row.
  const size_t slider = total <= 1 ? 0 : selected_ * (ListRows - 1) / (total - 1);
  for (int r = 0; r < ListRows; ++r)
    PutCell(first + r, col, static_cast<size_t>(r) == slider ? 0xB2 : 0xB0, Attr::ScrollBar);
}

std::string FileDialog::Run() {
  window_.Open();
  std::string chosen;
  for (;;) {
    Draw();
    const platform::KeyCode key = ReadKey();
    if (key == Key::Esc) return "";
    if (key == Key::F(1)) {
      if (help_) help_(HelpAsker::FileDialog, 0);
      continue;
    }
    if (key == Key::Tab || key == Key::ShiftTab) {
      inName_ = !inName_;
      // Entering the Name line shows the current mask, marked fresh so that the first typed
      // character replaces it; leaving clears the mark.
      if (inName_) typed_ = listing_.Mask();
      freshName_ = inName_;
      continue;
    }
    if (key == Key::Enter) {
      // The folder before the choice is kept so that Opened can select the folder left when going
      // up.
      const std::string before = listing_.Directory();
      const bool done = inName_ ? listing_.ChooseTyped(typed_, chosen) : listing_.Choose(selected_, chosen);
      if (done) return chosen;
      // A choice that set a problem keeps the list and focus as they are, so the message shows;
      // otherwise the listing starts anew with the list focused.
      if (listing_.Problem().empty()) {
        Opened(before);
        inName_ = false;
      }
      continue;
    }
    if (key == Key::MouseClick) {
      // A click selects an entry of the list; a click on the selected one
      // acts as Enter. A click on the Name line moves there.
      const ScreenPoint at = Keys().LastClick();
      const Rect inner = window_.Interior();
      // The screen row becomes a 1-based window row, with the interior's top row as row 1, as in
      // the Write calls; clicks outside the interior columns are ignored.
      const int row = at.row - inner.top + 1;
      if (at.col < inner.left || at.col > inner.right) continue;
      if (row == NameRow && !inName_) {
        inName_ = freshName_ = true;
        typed_ = listing_.Mask();
      } else if (row >= ListTop && row < ListTop + ListRows) {
        const size_t index = top_ + static_cast<size_t>(row - ListTop);
        if (index >= listing_.Entries().size()) continue;
        // A click on the entry already selected, with the list focused, opens or chooses it; any
        // other click only selects.
        const bool again = !inName_ && index == selected_;
        inName_ = false;
        Select(static_cast<long>(index));
        if (!again) continue;
        const std::string before = listing_.Directory();
        if (listing_.Choose(selected_, chosen)) return chosen;
        if (listing_.Problem().empty()) Opened(before);
      }
      continue;
    }
    if (inName_) {
      if (key == Key::Backspace) {
        if (!typed_.empty()) typed_.pop_back();
      } else if (key >= 32 && key < 256 && key != 127 && typed_.size() < MaxTyped) {
        if (freshName_) typed_.clear();  // the first character typed replaces the mask shown
        typed_ += static_cast<char>(key);
      }
      // Every key in the Name line clears the fresh mark, even a refused one, so after a Backspace
      // the next character is added to the mask.
      freshName_ = false;
      continue;
    }
    switch (key) {
      case Key::Up: Select(static_cast<long>(selected_) - 1); break;
      case Key::Down: Select(static_cast<long>(selected_) + 1); break;
      case Key::PgUp: Select(static_cast<long>(selected_) - ListRows); break;
      case Key::PgDn: Select(static_cast<long>(selected_) + ListRows); break;
      case Key::Home: Select(0); break;
      // One past the last entry, which Select clamps to the last.
      case Key::End: Select(static_cast<long>(listing_.Entries().size())); break;
      case Key::Backspace:  // up to the parent folder
        // Works only when entry 0 is the parent, which is never the case at a drive's root.
        if (!listing_.Entries().empty() && listing_.Entries()[0].kind == ListedEntry::Kind::Parent) {
          const std::string before = listing_.Directory();
          listing_.Choose(0, chosen);
          Opened(before);
        }
        break;
      default:
        // Typing starts a name in the Name line.
        if (key > 32 && key < 256 && key != 127) {
          inName_ = true;
          typed_ = std::string(1, static_cast<char>(key));
        }
        break;
    }
  }
}

}  // namespace

std::string OpenFileDialog(const FileDialogOptions& options) {
  // An empty start folder means the current directory; the name limit reaches the listing before
  // Run.
  FileDialog dialog(options.help, options.startDir.empty() ? platform::CurrentDirectory() : options.startDir);
  dialog.SetLongestName(options.longestName);
  return dialog.Run();
}

}  // namespace ui

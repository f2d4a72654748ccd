// DOS text files as lines, and their safe replacement on disk.
#include "ui/dos_text.h"

#include "platform/dos_fs.h"
#include "platform/dos_path_text.h"

namespace ui {

// Only a Ctrl-Z as the very last byte is stripped and remembered; one elsewhere stays in the text.
DosText ParseDosText(std::string_view bytes) {
  DosText text;
  if (!bytes.empty() && bytes.back() == CtrlZ) {
    text.ctrlZ = true;
    bytes.remove_suffix(1);
  }
  text.lines.clear();
  size_t crlf = 0;
  size_t lf = 0;
  size_t start = 0;
  // `<=` makes empty input give one empty line. "a\r\n" gives line "a" with lastLineEnded true,
  // while "a\r\nb" gives "a","b" with it false.
  while (start <= bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) {
      if (start < bytes.size() || text.lines.empty()) text.lines.emplace_back(bytes.substr(start));
      text.lastLineEnded = start == bytes.size() && !text.lines.empty() && (crlf + lf) > 0;
      break;
    }
    size_t stop = end;
    if (stop > start && bytes[stop - 1] == '\r') {
      --stop;
      ++crlf;
    } else {
      ++lf;
    }
    text.lines.emplace_back(bytes.substr(start, stop - start));
    start = end + 1;
  }
  // A single CRLF anywhere clears lfOnly, so mixed or absent endings are written back as CRLF.
  text.lfOnly = lf > 0 && crlf == 0;
  return text;
}

std::string DosTextBytes(const DosText& text) {
  const std::string_view end = text.lfOnly ? "\n" : "\r\n";
  std::string out;
  out.reserve(DosTextLength(text));
  for (size_t i = 0; i < text.lines.size(); ++i) {
    out += text.lines[i];
    // Ends go between lines, and after the last only when it had one, so uniform files rebuild
    // byte for byte.
    if (i + 1 < text.lines.size() || text.lastLineEnded) out += end;
  }
  if (text.ctrlZ) out += CtrlZ;
  return out;
}

size_t DosTextLength(const DosText& text) {
  const size_t end = text.lfOnly ? 1 : 2;
  size_t n = text.ctrlZ ? 1 : 0;
  for (const std::string& line : text.lines) n += line.size() + end;
  // Every line is counted with an end, and one is taken off when the last had none: "a","b" with
  // CRLF gives 1+2+1+2-2 = 4.
  if (!text.lastLineEnded) n -= end;
  return n;
}

uint16_t ReadFileBytes(std::string_view dosName, size_t maxBytes, std::string& bytes) {
  platform::DosFile file;
  if (uint16_t rc = file.Open(dosName, platform::OpenMode::Read); rc != platform::DosOk) return rc;
  int64_t size = 0;
  if (uint16_t rc = file.Size(size); rc != platform::DosOk) return rc;
  // A negative or too-large size is refused before the buffer is allocated.
  if (size < 0 || static_cast<uint64_t>(size) > maxBytes) return DosTextTooLarge;
  bytes.assign(static_cast<size_t>(size), '\0');
  if (size == 0) return platform::DosOk;
  return file.ReadAt(0, bytes.data(), bytes.size());
}

uint16_t ReplaceFileBytes(std::string_view dosName, std::string_view bytes) {
  uint8_t attr = 0;
  // A read-only target is refused before any copy exists. A failed attribute lookup, such as for a
  // new file, does not stop the write.
  if (platform::GetFileAttr(dosName, attr) == platform::DosOk && (attr & platform::AttrReadOnly) != 0)
    return platform::DosAccessDenied;
  // The copy sits in the same folder, so the rename stays on one file system.
  const std::string copy = std::string(dosName) + ".$ED";
  platform::DosFile file;
  uint16_t rc = file.Create(copy);
  if (rc != platform::DosOk) return rc;
  rc = file.Write(bytes.data(), bytes.size());
  if (rc == platform::DosOk) rc = file.Commit();
  // The close result is kept only when every earlier step succeeded, so the first error is the one
  // returned.
  if (uint16_t closed = file.Close(); rc == platform::DosOk) rc = closed;
  if (rc == platform::DosOk) rc = platform::ReplaceFile(copy, dosName);
  // On any failure the copy is erased, so no ".$ED" file is left behind.
  if (rc != platform::DosOk) platform::EraseFile(copy);
  return rc;
}

}  // namespace ui

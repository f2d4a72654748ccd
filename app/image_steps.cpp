/*
 * Runs a picture through an optional chain of tools, each enabled by its own configuration flag:
 * JPG to GIF, GIF test, GIF shrink, then GIF to JPG. The tools are given only the bare file name,
 * so the work runs with the picture's folder as the current directory, and the previous directory
 * is restored at the end. current tracks the file the next step sees, and resultPath the file
 * reported to the caller. A failing step sets failed but does not stop the later steps.
 */
#include "app/image_steps.h"

#include <string>

#include "app/activity_due.h"
#include "app/file_helpers.h"
#include "app/text_lines.h"
#include "config/config_record.h"
#include "exec/run_program.h"
#include "platform/dos_fs.h"
#include "platform/dos_path_text.h"
#include "state/pipeline_state.h"
#include "status/append_line.h"
#include "status/log_file.h"
#include "status/status_screen.h"

namespace app {

namespace {

// Exit codes of the GIF shrinker. Any other code shows no message and leaves failed unchanged.
constexpr uint16_t GifLiteShrunk = 0;
constexpr uint16_t GifLiteBadPicture = 1;
constexpr uint16_t GifLiteWriteFailed = 2;
constexpr uint16_t GifLiteTooBig = 3;

// Runs a tool on the bare file name in the picture's own folder; the full
// exit status (termination type and code) or, for a missing tool, the
// not-found flag decide.
uint16_t RunImageTool(const config::CommandEntry& tool, const std::string& file) {
  exec::RunProgram(tool.Program.Text(), tool.Switches.Text() + " " + platform::names::FileNamePart(file));
  return exec::LastExitStatus();
}

// A tool counts as failed on any non-zero status or when it was not found.
bool Failed(uint16_t status) { return status != 0 || exec::ProgramNotFound != 0; }

}  // namespace

uint16_t ProcessImage(std::string_view path, std::string& resultPath, bool& failed) {
  const config::ConfigRecord& c = config::Config;
  failed = false;
  resultPath = std::string(path);
  // When the image work is not due, returns 0 with the picture untouched and nothing logged.
  if (!ActivityDue(c.ImageWhen)) return 0;

  const std::string remembered = platform::CurrentDirectory();
  const std::string folder = platform::names::DirectoryPart(path);
  if (!folder.empty()) (void)platform::ChangeDirectory(folder);
  // The stem used to name converted files beside the original.
  const std::string base = platform::names::StemPath(path);
  std::string current(path);

  if (c.JpgToGifSelect && platform::names::ExtensionOf(current) == "JPG") {
    // An existing GIF of that stem is not overwritten. current then stays the JPG, so the GIF
    // steps below skip it.
    if (platform::FileExists(base + ".GIF")) {
      status::ShowStatus(status::Step::UnCompress, platform::names::FileNamePart(base) + ".GIF already exists!");
    } else {
      status::ShowStatus(status::Step::UnCompress, "Converting JPG file to GIF file!");
      const uint16_t code = RunImageTool(c.JpgToGif, current);
      if (Failed(code)) {
        status::ShowStatus(status::Step::UnCompress, "Failed JPG2GIF!  Dos Error: " + std::to_string(code));
        failed = true;
      } else {
        status::ShowStatus(status::Step::UnCompress, "Passed JPG2GIF conversion!");
        // On success the later GIF steps work on the new GIF, and it becomes the result.
        current = resultPath = base + ".GIF";
      }
      status::DrawStatusScreen();
    }
  }

  if (c.GifTestSelect && platform::names::ExtensionOf(current) == "GIF") {
    status::ShowStatus(status::Step::Scan, "Testing GIF file!");
    const uint16_t code = RunImageTool(c.GifTest, current);
    if (Failed(code)) {
      status::ShowStatus(status::Step::Scan, "Failed GIFTest! Dos Error: " + std::to_string(code));
      failed = true;
    } else {
      status::ShowStatus(status::Step::Scan, "Passed GIFTest!");
    }
    status::DrawStatusScreen();
  }

  if (c.GifLiteSelect && platform::names::ExtensionOf(current) == "GIF") {
    status::ShowStatus(status::Step::Compress, "Using GIFLite to compress GIF file!");
    const uint16_t code = RunImageTool(c.GifLite, current);
    // Only code 0 from a tool that was found counts as shrunk.
    if (code == GifLiteShrunk && exec::ProgramNotFound == 0) {
      status::ShowStatus(status::Step::Compress, "Passed GIFLite compression!");
    } else if (exec::ProgramNotFound != 0) {
      // A missing shrinker lets the picture pass as it is.
    } else if (code == GifLiteBadPicture || code == GifLiteWriteFailed) {
      status::ShowStatus(status::Step::Compress, "Failed GIFLite! Dos Error: " + std::to_string(code));
      failed = true;
    } else if (code == GifLiteTooBig) {
      status::ShowStatus(status::Step::Compress, "Image Too Big for UnReg. GIFLite!");
    }
    status::DrawStatusScreen();
  }

  // Runs even after a failed test or shrink, since each step checks only its own flag and the
  // extension.
  if (c.GifToJpgSelect && platform::names::ExtensionOf(current) == "GIF") {
    if (platform::FileExists(base + ".JPG")) {
      status::ShowStatus(status::Step::UnCompress, platform::names::FileNamePart(base) + ".JPG already exists!");
    } else {
      status::ShowStatus(status::Step::Compress, "Converting GIF file to JPG file!");
      const uint16_t code = RunImageTool(c.GifToJpg, current);
      if (Failed(code)) {
        status::ShowStatus(status::Step::Compress, "Failed GIF2JPG!  Dos Error: " + std::to_string(code));
        // A failed conversion reports the GIF as the result; for an uploaded JPG that is the GIF
        // made from it.
        resultPath = current;
        failed = true;
      } else {
        status::ShowStatus(status::Step::Compress, "Passed GIF2JPG conversion!");
        resultPath = base + ".JPG";
      }
      status::DrawStatusScreen();
    }
  }

  // The returned value is that of this restoring directory change, not of any tool.
  const uint16_t result = platform::ChangeDirectory(remembered);
  status::WriteLog(resultPath + " " + status::LastStatusText);
  // Only top-level pictures go to the did-list, and only under selective scan.
  if (state::NestingLevel == 0 && c.SelectiveScan) status::AppendLine(c.DidListFileName.Text(), resultPath);
  return result;
}

}  // namespace app

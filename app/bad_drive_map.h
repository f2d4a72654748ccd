#pragma once
// A drive map with a fault (VELTRANE_DRIVES) leaves the program unable to
// name any file for sure, so the run does not start. The board must still
// not take the upload for one that passed: when the current folder shows
// where the board waits for the verdict, the upload is failed there.
#include <string>
#include <vector>

namespace app {

// The exit code of a run refused for its drive map.
constexpr int BadDriveMapExitCode = 2;

// Says what is wrong on standard error, fails the upload named on the
// command line when the board's node work folder can be found from the
// current folder alone (see FailUploadWithoutDriveMap), and gives
// BadDriveMapExitCode. Nothing else is read or written.
int RefuseBadDriveMap(const std::string& fault, const std::vector<std::string>& parameters);

// With the current folder as the only drive: the node work folder is the
// board's (beside MakeWild.Dat: WCWORK\NODEn, the node from -N or
// WCNODEID) when it holds DOOR.SYS, else the current folder itself when it
// holds DOOR.SYS. There the line "NAME did not pass scan!" is appended to
// SCANFILE.BAD for the last file name of the command line. Gives the DOS
// path of the SCANFILE.BAD written, "" when none was.
std::string FailUploadWithoutDriveMap(const std::vector<std::string>& parameters);

}  // namespace app

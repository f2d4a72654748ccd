// GIF2JPG.EXE: converts GIF pictures to JPEG ("-a -k -q55 FOO.GIF" makes
// FOO.JPG and keeps FOO.GIF). Exit code 0 converted, 1 failed.

#include <cstdio>
#include <string>
#include <vector>

#include "frontends/lib/image_convert.h"

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  return toolkit::RunImageConversion("GIF2JPG", std::vector<std::string>(argv + 1, argv + argc),
                                     toolkit::ImageFormat::Gif, toolkit::ImageFormat::Jpeg);
}

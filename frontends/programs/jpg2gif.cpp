// JPG2GIF.EXE: converts JPEG pictures to GIF ("-a -k FOO.JPG" makes FOO.GIF
// and keeps FOO.JPG). Exit code 0 converted, 1 failed.

#include <cstdio>
#include <string>
#include <vector>

#include "frontends/lib/image_convert.h"

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  return toolkit::RunImageConversion("JPG2GIF", std::vector<std::string>(argv + 1, argv + argc),
                                     toolkit::ImageFormat::Jpeg, toolkit::ImageFormat::Gif);
}

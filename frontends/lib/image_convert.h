#pragma once
// The converting image front-ends (GIF2JPG, JPG2GIF): each named file
// becomes a file of the other format under the same name cut at its first
// "." with the new extension, beside it.
//   -k     keep the input (without it the input is erased once converted)
//   -qNN   JPEG quality 1..100
//   -a     accepted, nothing to do here

#include <string>
#include <vector>

#include "frontends/lib/image_magick.h"

namespace toolkit {

// 0 when every file was converted; 1 when a file was missing, its target
// existed already, or the conversion failed (nothing is left behind then).
int RunImageConversion(const std::string& toolName, const std::vector<std::string>& args,
                       ImageFormat from, ImageFormat to);

}  // namespace toolkit

#pragma once
// ImageMagick for the image front-ends. Every file name handed to it carries
// an explicit format prefix ("gif:", "jpeg:"), so the declared coder reads
// the file, never one guessed from its content.

#include <string>
#include <vector>

namespace toolkit {

enum class ImageFormat { Gif, Jpeg };

// "gif" or "jpeg": ImageMagick's coder name.
const char* ImageCoder(ImageFormat format);
// "GIF" or "JPG": the extension the board uses.
const char* ImageExtension(ImageFormat format);

// The system's ImageMagick program ("convert", "identify"): the one in
// /usr/bin when it exists, else the name for the PATH look-up.
std::string MagickProgram(const std::string& name);

// Reads the whole image as that format, warnings counted as errors (a
// truncated file fails). False with the tool's complaint in message.
bool IdentifyImage(const std::string& path, ImageFormat format, std::string& message);

// Converts the first frame of in into out, with extra options placed
// before the output name (e.g. {"-quality", "55"}).
bool ConvertImage(const std::string& in, ImageFormat from, const std::string& out, ImageFormat to,
                  const std::vector<std::string>& options, std::string& message);

}  // namespace toolkit

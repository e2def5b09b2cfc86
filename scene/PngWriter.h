#pragma once
// Writing 8-bit RGB or RGBA pixels to a PNG file: the viewer's "Save picture",
// meshtool render's pictures and the difference images of the picture tests.

#include <cstdint>

// pixels holds height rows of width * channels bytes, top row first; channels
// is 3 (RGB) or 4 (RGBA). The file is replaced only once the whole picture is
// written (scene/ReplaceFile.h): false, with a line on standard error, when it
// cannot be written, and an old file of that name is then left as it was.
bool writePng(const char* path, int width, int height, int channels, const std::uint8_t* pixels);

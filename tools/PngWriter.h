#pragma once
// Writing 8-bit RGB or RGBA pixels to a PNG file, for the rendered pictures
// of meshtool and the difference images of the picture tests.

#include <cstdint>

// pixels holds height rows of width * channels bytes, top row first; channels
// is 3 (RGB) or 4 (RGBA). False, with a line on standard error, when the file
// cannot be written; no partial file is left behind then.
bool writePng(const char* path, int width, int height, int channels, const std::uint8_t* pixels);

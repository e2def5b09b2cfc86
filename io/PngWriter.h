#pragma once
// Writing 8-bit RGB or RGBA pixels to a PNG file, for the rendered pictures
// of the viewer's "Save picture" and of meshtool, and the difference images of
// the picture tests.

#include <cstdint>
#include <string>
#include <vector>

// pixels holds height rows of width * channels bytes, top row first; channels
// is 3 (RGB) or 4 (RGBA). The file is written safely (scene/SafeWriter.h):
// false, with the line "Cannot write PATH: reason" on standard error, when it
// cannot be written, and then an old file at PATH stays as it was.
bool writePng(const char* path, int width, int height, int channels, const std::uint8_t* pixels);
// The same, with the reason of a failure also in error.
bool writePng(const char* path, int width, int height, int channels, const std::uint8_t* pixels,
              std::string& error);

// OpenGL's bottom-first RGBA rows (as glReadPixels gives them) as RGB rows,
// top row first, as writePng takes them.
std::vector<std::uint8_t> topDownRgb(const std::vector<std::uint8_t>& rgba, int width, int height);

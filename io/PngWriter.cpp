/*
 * Encodes a picture as PNG wholly in memory and only then hands the bytes to writeFileSafely, so
 * an encoding failure comes up before any output is begun. Failures of either step end in one
 * message on stderr and in the caller's error string. topDownRgb prepares pixels whose rows run
 * from bottom to top.
 */
#include "io/PngWriter.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "io/SafeWriter.h"

namespace {

// The whole PNG file in memory; false with the reason when it cannot be made.
bool encodePng(int width, int height, int channels, const std::uint8_t* pixels, std::vector<char>& file,
               std::string& error) {
  // libpng's simplified interface reports failures in the image record
  // instead of jumping out of the call.
  png_image image;
  // libpng requires the record's opaque pointer to be null before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  const png_int_32 stride = png_int_32(width * channels);
  png_alloc_size_t size = 0;
  // With no buffer this call only works out the size; the second call does the writing.
  if (png_image_write_to_memory(&image, nullptr, &size, 0, pixels, stride, nullptr)) {
    file.resize(size);
    if (png_image_write_to_memory(&image, file.data(), &size, 0, pixels, stride, nullptr)) {
      // The second call sets size to the bytes really written, so any surplus is cut off.
      file.resize(size);
      return true;
    }
  }
  error = std::string("PNG: ") + image.message;
  return false;
}

}  // namespace

bool writePng(const char* path, int width, int height, int channels, const std::uint8_t* pixels) {
  std::string error;
  return writePng(path, width, height, channels, pixels, error);
}

bool writePng(const char* path, int width, int height, int channels, const std::uint8_t* pixels,
              std::string& error) {
  std::vector<char> file;
  if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) || !pixels) {
    error = "no RGB or RGBA picture to write";
  } else if (encodePng(width, height, channels, pixels, file, error) &&
             writeFileSafely(
                 path,
                 [&file](std::ostream& os) {
                   // The stream's state is returned so that a failed write is reported as such.
                   os.write(file.data(), std::streamsize(file.size()));
                   return bool(os);
                 },
                 error)) {
    return true;
  }
  std::fprintf(stderr, "Cannot write %s: %s\n", path, error.c_str());
  return false;
}

std::vector<std::uint8_t> topDownRgb(const std::vector<std::uint8_t>& rgba, int width, int height) {
  std::vector<std::uint8_t> rgb(std::size_t(width) * std::size_t(height) * 3);
  for (int y = 0; y < height; ++y) {
    // Rows are taken from the end: with height 3, output row 0 comes from input row 2. rgba must
    // hold width * height * 4 bytes; alpha is dropped, not blended.
    const std::uint8_t* from = rgba.data() + std::size_t(height - 1 - y) * std::size_t(width) * 4;
    std::uint8_t* to = rgb.data() + std::size_t(y) * std::size_t(width) * 3;
    for (int x = 0; x < width; ++x, from += 4, to += 3) {
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
    }
  }
  return rgb;
}

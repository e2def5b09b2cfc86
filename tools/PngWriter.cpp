/*
 * Checks the picture's measures, describes it to libpng in one image record and turns a failed
 * write into a message and false.
 */
#include "tools/PngWriter.h"

#include <png.h>

#include <cstdio>
#include <cstring>

bool writePng(const char* path, int width, int height, int channels, const std::uint8_t* pixels) {
  if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) || !pixels) {
    std::fprintf(stderr, "Cannot write %s: no RGB or RGBA picture to write\n", path);
    return false;
  }
  // libpng's simplified interface reports failures in the image record
  // instead of jumping out of the call.
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  // The 0 asks for no conversion to 8 bits. The positive row stride means top row first: 450 RGB
  // pixels give 1350.
  if (png_image_write_to_file(&image, path, 0, pixels, png_int_32(width * channels), nullptr)) return true;
  std::fprintf(stderr, "Bad file %s\nPNG: %s\n", path, image.message);
  std::remove(path);
  return false;
}

/*
 * Reads a PNG with libpng's simplified API, which converts the pixels to the format set between
 * the begin and finish calls.
 */
#include "tools/PngImage.h"

#include <png.h>

#include <cstring>

bool readPng(const std::string& path, RgbImage& image, std::string& error) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    error = path + ": " + png.message;
    return false;
  }
  png.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
    error = path + ": " + png.message;
    png_image_free(&png);
    return false;
  }
  image.width = int(png.width);
  image.height = int(png.height);
  // Done last, so a failed read leaves image as it was.
  image.rgb.swap(pixels);
  return true;
}

/*
 * Encodes the picture in memory in two passes, one to learn the size and one to fill the buffer,
 * then hands the finished bytes to replaceFileWith. An empty buffer is the one sign of failed
 * encoding; a failure to store the file is reported separately.
 */
#include "scene/PngWriter.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <vector>

#include "scene/ReplaceFile.h"

bool writePng(const char* path, int width, int height, int channels, const std::uint8_t* pixels) {
  if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) || !pixels) {
    std::fprintf(stderr, "Cannot write %s: no RGB or RGBA picture to write\n", path);
    return false;
  }
  // libpng's simplified interface reports failures in the image record
  // instead of jumping out of the call. The picture is made in memory first,
  // then written as a whole.
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  // A positive stride reads the rows from the top down; a row of 10 RGB pixels gives 30.
  const png_int_32 stride = png_int_32(width * channels);
  png_alloc_size_t size = 0;
  std::vector<unsigned char> encoded;
  if (png_image_write_get_memory_size(image, size, 0, pixels, stride, nullptr)) {
    encoded.resize(size);
    if (!png_image_write_to_memory(&image, encoded.data(), &size, 0, pixels, stride, nullptr)) encoded.clear();
  }
  if (encoded.empty()) {
    std::fprintf(stderr, "Cannot write %s\nPNG: %s\n", path, image.message);
    return false;
  }
  // The second pass sets size to the bytes it really wrote, so this drops any unused tail.
  encoded.resize(size);
  if (replaceFileWith(path, [&](std::ostream& os) {
        os.write(reinterpret_cast<const char*>(encoded.data()), std::streamsize(encoded.size()));
      }))
    return true;
  std::fprintf(stderr, "Bad file %s\n", path);
  return false;
}

#pragma once
// Reads a PNG file back as RGB rows, top first, for comparing pictures.

#include <png.h>

#include <cstring>
#include <string>
#include <vector>

// RGB rows top first, empty when the file is no PNG.
inline std::vector<unsigned char> readPng(const std::string& name, int& width, int& height) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  std::vector<unsigned char> rgb;
  if (!png_image_begin_read_from_file(&image, name.c_str())) return rgb;
  image.format = PNG_FORMAT_RGB;
  rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) rgb.clear();
  width = int(image.width);
  height = int(image.height);
  return rgb;
}

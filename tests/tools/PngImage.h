#pragma once
// An 8-bit RGB picture read from a PNG file, for the picture tests.

#include <cstdint>
#include <string>
#include <vector>

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // top row first, 3 bytes a pixel

  const std::uint8_t* at(int x, int y) const {
    return &rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
  }
  bool isWhite(int x, int y) const {
    const std::uint8_t* p = at(x, y);
    return p[0] == 255 && p[1] == 255 && p[2] == 255;
  }
};

// Any PNG, converted to 8-bit RGB (alpha dropped). False with the reason in
// error when the file cannot be read.
bool readPng(const std::string& path, RgbImage& image, std::string& error);

#pragma once
// The floor's texture: a tiled image made from code, and the writer of the
// texture file that goes with a mesh (per-face texture coordinates, the raw
// image, and the optional per-vertex shininess and specular colour).

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "tools/content/ContentMesh.h"

struct TextureImage {
  int width = 0, height = 0, components = 3;
  std::vector<std::uint8_t> pixels;  // rows bottom to top, R G B per pixel
};

// size x size RGB pixels (size a power of two, so mip maps can be built) of
// tiles x tiles square tiles, light and less light, with darker joints; the
// floor's colour tints them.
TextureImage makeTileImage(int size, int tiles);

struct TextureCoord {
  double u, v;
};

struct TextureFile {
  std::vector<std::vector<TextureCoord>> faceCoords;  // per face, per corner in ring order
  TextureImage image;                                 // the one texture every face uses
  std::vector<double> shininess;                      // per vertex; empty: no material block
  std::vector<Colour> specular;                       // per vertex, with shininess
};

// Texture coordinates (x, z) / repeat for every corner of a horizontal mesh,
// so the image repeats every repeat units on the floor.
std::vector<std::vector<TextureCoord>> planarCoords(const ContentMesh& mesh, double repeat);

// Writes the file: "1 s" (smooth normals), per face its corner count, texture
// 0 and u v alpha per corner, the texture count 1, the image header and its
// raw bytes, then the material block when there is one (the shininess values
// as little-endian doubles, the specular colours as text).
void writeTextureFile(std::ostream& os, const TextureFile& file);

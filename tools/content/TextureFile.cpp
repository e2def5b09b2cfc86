/*
 * Generates a square RGB tile pattern, maps a mesh's x and z positions to texture coordinates, and
 * writes both to a stream as one texture file. Image and coordinates are made independently and
 * meet in the TextureFile that the caller fills. The writer mixes text with raw bytes, so the
 * stream has to be in binary mode, and its number formatting sets the precision of the text
 * values.
 */
#include "tools/content/TextureFile.h"

#include <cmath>
#include <cstring>
#include <ostream>

namespace {

// A small integer hash, so the image's grain is the same on every machine.
std::uint32_t hash(std::uint32_t x, std::uint32_t y) {
  std::uint32_t h = x * 374761393u + y * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

std::uint8_t toByte(double v) { return std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : std::lround(v)); }

// Shifting the bit pattern puts the low byte first whatever the machine's own byte order.
void writeLittleEndian(std::ostream& os, double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i) os.put(char((bits >> (8 * i)) & 0xff));
}

}  // namespace

TextureImage makeTileImage(int size, int tiles) {
  TextureImage image;
  image.width = image.height = size;
  image.pixels.reserve(size_t(size) * size * 3);
  // Integer division: size 256 with 4 tiles gives tile 64 and joint 5. tiles must lie between 1
  // and size, or a division by zero follows.
  const int tile = size / tiles, joint = tile / 16 + 1;
  const double light[3] = {250, 244, 236}, dark[3] = {196, 178, 160}, mortar[3] = {112, 104, 98};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      int tx = x / tile, ty = y / tile, ix = x % tile, iy = y % tile;
      bool isJoint = ix < joint || iy < joint;
      const double* base = isJoint ? mortar : ((tx + ty) % 2 ? dark : light);
      // Grain: a fine per-pixel noise and a gentle streak along each tile.
      double grain = int(hash(x, y) % 17) - 8 + (isJoint ? 0 : 6 * std::sin((iy + 3 * tx) * 0.7));
      // One grain value shifts the three channels alike. It reaches about 14 either way on a tile,
      // so 250 can become 264, which toByte clamps to 255.
      for (int c = 0; c < 3; ++c) image.pixels.push_back(toByte(base[c] + grain));
    }
  return image;
}

std::vector<std::vector<TextureCoord>> planarCoords(const ContentMesh& mesh, double repeat) {
  std::vector<std::vector<TextureCoord>> coords;
  for (const std::vector<int>& ring : mesh.faces) {
    std::vector<TextureCoord> face;
    for (int v : ring) face.push_back({tidy(mesh.points[v].x / repeat), tidy(mesh.points[v].z / repeat)});
    coords.push_back(face);
  }
  return coords;
}

void writeTextureFile(std::ostream& os, const TextureFile& file) {
  os << "1 s\n";
  for (const std::vector<TextureCoord>& face : file.faceCoords) {
    os << face.size() << " 0";
    for (TextureCoord c : face) os << "  " << c.u << ' ' << c.v << " 1";
    os << '\n';
  }
  const TextureImage& image = file.image;
  os << "1\n" << image.width << ' ' << image.height << ' ' << image.components << '\n';
  os.write(reinterpret_cast<const char*>(image.pixels.data()), std::streamsize(image.pixels.size()));
  if (file.shininess.empty()) return;
  os << '\n' << file.shininess.size() << '\n';
  for (double s : file.shininess) writeLittleEndian(os, s);
  for (Colour c : file.specular) os << c.r << ' ' << c.g << ' ' << c.b << '\n';
}

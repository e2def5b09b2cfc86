/*
 * Turns the bytes of an STL file into coloured vertices and faces that index them. readStl chooses
 * between the binary and the text form by the file's size and first word. readBinary feeds its
 * records straight to a CornerJoiner, while readText collects Corners first, since a facet may
 * prove bad after some of its corners were taken. Both ways end in takeVertices, and a face is
 * stored as its corner count followed by that many vertex numbers.
 */
#include "io/StlReader.h"

#include <assimp/color4.h>
#include <assimp/vector3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "io/CornerJoining.h"
#include "io/TextTokens.h"

namespace {

// 80 bytes of header text, then the 32-bit triangle count.
constexpr std::size_t kHeader = 84;
// The normal (12 bytes), three corners (36) and the attribute word (2).
constexpr std::size_t kTriangle = 50;

// The corners of the faces, before they are joined.
struct Corners {
  // Runs parallel to colours, one entry per corner; the sizes add up to the length of both.
  std::vector<aiVector3D> positions;
  std::vector<aiColor4D> colours;
  std::vector<std::int32_t> sizes;  // corners per face
};

// Copied, not read through a cast pointer, because the fields of 50-byte records are not aligned.
std::uint32_t word32(const char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

float float32(const char* p) {
  float v;
  std::memcpy(&v, p, 4);
  return v;
}

// The arguments are red, green and blue in this order, whichever bits they came from; 31 becomes
// 1.0.
Rgb fiveBits(unsigned low, unsigned middle, unsigned high) {
  return Rgb(low / 31.0, middle / 31.0, high / 31.0);
}

// Hands the joined vertices over: position, then colour.
void takeVertices(const CornerJoiner& joiner, ImportedGeometry& g) {
  g.vertices.reserve(6 * joiner.count());
  for (std::size_t i = 0; i < joiner.count(); ++i) {
    const Point3 p = joiner.position(i);
    const Rgb k = joiner.colour(i);
    for (double x : {p.x, p.y, p.z, k.r, k.g, k.b}) g.vertices.push_back(x);
  }
}

// Joins the triangles straight from the file's records: one pass over the
// bytes, without an array of corners in between.
void readBinary(std::string_view bytes, const Rgb& meshColor, ImportedGeometry& g) {
  // Needs at least 84 bytes, for this read and for the subtraction below; readStl checks that
  // before both of its calls.
  const std::size_t announced = word32(bytes.data() + 80);
  // Only whole records count: 2104 bytes that announce 100 triangles hold (2104 - 84) / 50 = 40,
  // and the other 60 become unreadFaces.
  const std::size_t present = std::min<std::size_t>(announced, (bytes.size() - kHeader) / kTriangle);
  g.unreadFaces = announced - present;

  // The part's colour of a "COLOR=" header.
  const std::string_view header = bytes.substr(0, 80);
  const std::size_t colorAt = header.find("COLOR=");
  // The mark takes 6 bytes and the colour 4, so it must start at byte 70 or before to lie within
  // the header.
  const bool partColoured = colorAt != std::string_view::npos && colorAt + 10 <= 80;
  Rgb partColour = meshColor;
  if (partColoured) {
    const unsigned char* rgba = reinterpret_cast<const unsigned char*>(header.data() + colorAt + 6);
    partColour = Rgb(rgba[0] / 255.0, rgba[1] / 255.0, rgba[2] / 255.0);
    g.anyColour = true;
  }
  CornerJoiner joiner(3 * present);
  // The loop writes through face without growing the array, so this must stay four entries per
  // triangle.
  g.faces.resize(4 * present);
  std::int32_t* face = g.faces.data();
  for (std::size_t t = 0; t < present; ++t) {
    const char* p = bytes.data() + kHeader + t * kTriangle;
    std::uint16_t attribute;
    std::memcpy(&attribute, p + 48, 2);
    const unsigned a = attribute & 31, b = (attribute >> 5) & 31, d = (attribute >> 10) & 31;
    Rgb colour = meshColor;
    // With a part colour, 0x001F is pure red and 0x801F takes the part's colour; without one,
    // 0x801F is pure blue and 0x001F leaves meshColor.
    if (partColoured) {
      colour = attribute & 0x8000 ? partColour : fiveBits(a, b, d);
    } else if (attribute & 0x8000) {
      colour = fiveBits(d, b, a);
      g.anyColour = true;
    }
    const aiColor4D corner(float(colour.r), float(colour.g), float(colour.b), 1.0f);
    *face++ = 3;
    for (int k = 0; k < 3; ++k) {
      // The first 12 bytes of a record are the normal, which is not used.
      const char* v = p + 12 + 12 * k;
      *face++ = joiner.find(aiVector3D(float32(v), float32(v + 4), float32(v + 8)), corner);
    }
  }
  takeVertices(joiner, g);
  g.faceCount = present;
}

void readText(std::string_view bytes, const Rgb& meshColor, Corners& c, ImportedGeometry& g) {
  TextLines lines(bytes, 0);
  std::vector<std::string_view> words;
  const aiColor4D colour(float(meshColor.r), float(meshColor.g), float(meshColor.b), 1.0f);
  bool inFacet = false, bad = false;
  std::size_t loopStart = 0;
  // Closes the open facet. One that is bad or has fewer than three corners is cut back to
  // loopStart and counted as unread, so the corners left always match the entries in sizes.
  auto endFacet = [&] {
    const std::size_t n = c.positions.size() - loopStart;
    if (bad || n < 3) {
      c.positions.resize(loopStart);
      c.colours.resize(loopStart);
      g.unreadFaces++;
    } else {
      c.sizes.push_back(std::int32_t(n));
    }
    inFacet = bad = false;
  };
  while (lines.next(words)) {
    const std::string_view w = words[0];
    if (w == "facet") {
      if (inFacet) endFacet();  // a facet left open
      inFacet = true;
      loopStart = c.positions.size();
    } else if (w == "vertex" && inFacet) {
      double v[3];
      bool ok = words.size() >= 4;
      for (int k = 0; ok && k < 3; ++k) ok = parseNumber(words[std::size_t(k) + 1], v[k]);
      if (!ok) {
        // Later corners of this facet are still collected, but endFacet drops them all together.
        bad = true;
        continue;
      }
      c.positions.emplace_back(float(v[0]), float(v[1]), float(v[2]));
      c.colours.push_back(colour);
    } else if (w == "endfacet" && inFacet) {
      endFacet();
    }
  }
  if (inFacet) endFacet();  // cut off inside a facet
}

// The test is case-sensitive and skips only leading white space; input that ends early compares
// unequal.
bool looksLikeText(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) ++i;
  return bytes.substr(i, 5) == "solid";
}

}  // namespace

ImportedGeometry readStl(std::string_view bytes, const Rgb& meshColor) {
  ImportedGeometry g;
  // The length is tested first because word32 reads bytes 80 to 83. Two triangles, for example,
  // need exactly 84 + 2 * 50 = 184 bytes.
  const bool binarySize = bytes.size() >= kHeader && bytes.size() == kHeader + kTriangle * word32(bytes.data() + 80);
  if (binarySize || (!looksLikeText(bytes) && bytes.size() >= kHeader)) {
    readBinary(bytes, meshColor, g);
    g.read = true;
    return g;
  }
  if (!looksLikeText(bytes)) {
    g.error = "it is neither a text STL file nor long enough for a binary one";
    return g;
  }
  Corners c;
  readText(bytes, meshColor, c, g);
  g.read = true;
  // A binary file whose header starts with "solid" and whose size is off.
  if (c.sizes.empty() && g.unreadFaces == 0 && bytes.size() >= kHeader) {
    // readText has added no faces and no unread count to g, so readBinary can fill it as if new;
    // read is already true.
    readBinary(bytes, meshColor, g);
    return g;
  }

  // Triangles are kept in the single precision of the file, and joined on
  // the exact bits of position and colour.
  CornerJoiner joiner(c.positions.size());
  std::vector<int> ids(c.positions.size());
  for (std::size_t i = 0; i < c.positions.size(); ++i) ids[i] = joiner.find(c.positions[i], c.colours[i]);
  takeVertices(joiner, g);
  g.faces.reserve(c.positions.size() + c.sizes.size());
  // Steps through the corners of all faces in file order: with sizes 3 and 4, the second face
  // takes ids[3] to ids[6].
  std::size_t at = 0;
  for (std::int32_t n : c.sizes) {
    g.faces.push_back(n);
    for (std::int32_t k = 0; k < n; ++k) g.faces.push_back(ids[at++]);
  }
  g.faceCount = c.sizes.size();
  return g;
}

/*
 * Turns the text of an OFF file into vertices of six numbers (position, then colour) and a flat
 * face list in which each face is its corner count followed by its indices. The header keyword is
 * parsed first, because its letters decide how many words of a vertex line are position and where
 * the colour starts. The counts are then checked against the remaining bytes before memory is
 * reserved for them. A bad header or vertex line rejects the whole file, whereas a bad face line
 * is only counted.
 */
#include "io/OffReader.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "io/TextTokens.h"

namespace {

// What the letters before "OFF" say each vertex line holds.
struct OffLayout {
  bool textureCoordinates = false;  // ST
  bool colour = false;              // C
  bool normal = false;              // N
  bool homogeneous = false;         // 4
  bool dimensioned = false;         // n
};

// Prefixes are taken off in one fixed order and nothing may remain: CNOFF gives C then N and
// passes, NCOFF leaves a C behind and fails. A word that does not end in OFF fails before layout
// is touched.
bool parseKeyword(std::string_view word, OffLayout& layout) {
  if (word.size() < 3 || word.substr(word.size() - 3) != "OFF") return false;
  std::string_view p = word.substr(0, word.size() - 3);
  auto take = [&p](std::string_view prefix) {
    if (p.substr(0, prefix.size()) != prefix) return false;
    p.remove_prefix(prefix.size());
    return true;
  };
  layout.textureCoordinates = take("ST");
  layout.colour = take("C");
  layout.normal = take("N");
  layout.homogeneous = take("4");
  layout.dimensioned = take("n");
  return p.empty();
}

// Unlike a count, an index may be negative: "-1" parses and is later handed on as -1, so the face
// is kept. "1.5" fails because the parse stops before the end of the word.
bool parseIndex(std::string_view word, long long& value) {
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  return ec == std::errc() && end == word.data() + word.size();
}

ImportedGeometry failed(std::string why) {
  ImportedGeometry g;
  g.error = std::move(why);
  return g;
}

}  // namespace

ImportedGeometry readOff(std::string_view bytes, const Rgb& meshColor) {
  // A UTF-8 byte order mark would otherwise stick to the keyword and make it unknown.
  if (bytes.substr(0, 3) == "\xef\xbb\xbf") bytes.remove_prefix(3);
  TextLines lines(bytes, '#');
  std::vector<std::string_view> words;
  if (!lines.next(words)) return failed("it holds no OFF header");

  // The keyword, then the dimension and the counts, on its line or the next.
  OffLayout layout;
  std::vector<std::string_view> header;
  if (parseKeyword(words[0], layout)) {
    if (words.size() > 1 && words[1] == "BINARY") return failed("it is a binary OFF file, which is not read");
    header.assign(words.begin() + 1, words.end());
  } else if (words[0].find("OFF") != std::string_view::npos) {
    return failed("its header " + std::string(words[0]) + " is not one of OFF, COFF, NOFF, CNOFF, STOFF, 4OFF, nOFF");
  } else {
    header = words;  // the counts without a keyword
  }
  // For nOFF the dimension comes before the counts: the lines "3" and "8 6 12" gather into four
  // words, and h = 1 below skips the 3.
  const std::size_t needed = layout.dimensioned ? 3 : 2;
  while (header.size() < needed && lines.next(words)) header.insert(header.end(), words.begin(), words.end());
  std::size_t h = 0;
  if (layout.dimensioned) {
    long long dimension = 0;
    if (header.size() < 1 || !parseCount(header[0], dimension) || dimension != 3)
      return failed("its vertices are not of dimension 3");
    h = 1;
  }
  // Every vertex and every face takes a line of at least one character.
  unsigned long long announced[2] = {0, 0};
  for (std::size_t k = 0; k < 2 && header.size() >= h + 2; ++k)
    std::from_chars(header[h + k].data(), header[h + k].data() + header[h + k].size(), announced[k]);
  // Written as a subtraction so that two huge counts cannot overflow a sum. With 100 bytes left,
  // 60 vertices and 50 faces fail, since 50 exceeds 40.
  if (announced[0] > lines.left() || announced[1] > lines.left() - announced[0])
    return failed("the header announces " + std::to_string(announced[0]) + " vertices and " +
                  std::to_string(announced[1]) + " faces, more than the " + std::to_string(lines.left()) +
                  " bytes after it can hold");
  long long vertexCount = 0, faceCount = 0;
  if (header.size() < h + 2 || !parseCount(header[h], vertexCount) || !parseCount(header[h + 1], faceCount))
    return failed("its counts of vertices and faces are not whole numbers");

  ImportedGeometry g;
  // Reserved no further than the bytes can hold: a vertex line takes at least
  // six bytes, a face line eight.
  g.vertices.reserve(6 * std::min<std::size_t>(std::size_t(vertexCount), lines.left() / 6 + 1));
  g.faces.reserve(4 * std::min<std::size_t>(std::size_t(faceCount), lines.left() / 8 + 1));
  const std::size_t position = layout.homogeneous ? 4 : 3;
  // A normal sits between position and colour, so CNOFF has its colour at word 6 and COFF at word
  // 3.
  const std::size_t colourAt = position + (layout.normal ? 3 : 0);
  double largestColour = 0;
  for (long long i = 0; i < vertexCount; ++i) {
    if (!lines.next(words))
      return failed("it ends after " + std::to_string(i) + " of its " + std::to_string(vertexCount) + " vertices");
    // Slots are x, y, z, w, r, g, b; w starts at 1 and the colour at meshColor for lines that give
    // neither.
    double v[7] = {0, 0, 0, 1, meshColor.r, meshColor.g, meshColor.b};
    bool ok = words.size() >= position;
    for (std::size_t k = 0; ok && k < position; ++k) ok = parseNumber(words[k], v[k]);
    if (!ok) return failed("line " + std::to_string(lines.lineNumber()) + " is not a vertex");
    if (layout.homogeneous && v[3] != 0)
      for (int k = 0; k < 3; ++k) v[k] /= v[3];
    if (layout.colour && words.size() >= colourAt + 3) {
      for (std::size_t k = 0; k < 3; ++k) {
        double c = 0;
        if (parseNumber(words[colourAt + k], c)) v[4 + k] = std::max(0.0, c);
        largestColour = std::max(largestColour, v[4 + k]);
      }
    }
    for (int k : {0, 1, 2, 4, 5, 6}) g.vertices.push_back(v[k]);
  }
  // Colours above 1 are of the 0-255 form.
  if (layout.colour) {
    g.anyColour = true;
    // The form can only be told once the largest value of all vertices is known, hence this second
    // pass; 51 becomes 0.2.
    if (largestColour > 1)
      for (std::size_t i = 0; i < g.vertices.size(); i += 6)
        for (std::size_t k = 3; k < 6; ++k) g.vertices[i + k] = std::min(1.0, g.vertices[i + k] / 255);
  }

  for (long long f = 0; f < faceCount; ++f) {
    if (!lines.next(words)) {
      g.unreadFaces += std::size_t(faceCount - f);  // cut off
      break;
    }
    long long n = 0;
    // Words after the corners, such as a face colour, are allowed and ignored: "3 0 1 2 255 0 0"
    // is a triangle.
    if (!parseCount(words[0], n) || n < 3 || words.size() < std::size_t(n) + 1) {
      g.unreadFaces++;
      continue;
    }
    const std::size_t start = g.faces.size();
    g.faces.push_back(std::int32_t(n));
    bool ok = true;
    for (long long k = 1; ok && k <= n; ++k) {
      long long id = 0;
      ok = parseIndex(words[std::size_t(k)], id);
      g.faces.push_back(id >= 0 && id < vertexCount ? std::int32_t(id) : -1);
    }
    if (!ok) {
      // Takes back the corner count and the indices already pushed, so that the flat list holds
      // whole faces only.
      g.faces.resize(start);
      g.unreadFaces++;
      continue;
    }
    g.faceCount++;
  }
  g.read = true;
  return g;
}

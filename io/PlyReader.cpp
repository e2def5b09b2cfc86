/*
 * Reads a PLY file in two steps: the header is parsed into a list of elements with typed
 * properties, and the body is then walked strictly in that order. The walking code is written once
 * as templates over two value sources, one for binary and one for text, which share the calls
 * nextEntry, value and holds. Since neither source can jump ahead, even unwanted properties and
 * elements have to be read to reach what follows them. Vertices come out as six numbers each,
 * faces as a corner count followed by indices, and indices are checked against the vertex count
 * only after the whole body is read.
 */
#include "io/PlyReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "io/TextTokens.h"

namespace {

// The order matters: sizeOf and fullColour use the enumerator as an index into their tables, so a
// type added here needs an entry at the same place in both.
enum class PlyType { int8, uint8, int16, uint16, int32, uint32, float32, float64 };

struct PlyProperty {
  std::string name;
  // For a list this is the type of its values; the length in front of them has countType.
  PlyType type = PlyType::float32;
  bool list = false;
  PlyType countType = PlyType::uint8;  // of a list
};

struct PlyElement {
  std::string name;
  unsigned long long count = 0;
  // In header order, which is also the order of the values within an entry of the body.
  std::vector<PlyProperty> properties;

  // The index of the property called name, or -1.
  int find(std::string_view wanted) const {
    for (std::size_t i = 0; i < properties.size(); ++i)
      if (properties[i].name == wanted) return int(i);
    return -1;
  }
};

enum class PlyFormat { ascii, littleEndian, bigEndian };

struct PlyHeader {
  PlyFormat format = PlyFormat::ascii;
  std::vector<PlyElement> elements;
  // Offset of the first byte after the end_header line.
  std::size_t bodyStart = 0;
};

bool typeOf(std::string_view word, PlyType& type) {
  static const struct {
    const char* a;
    const char* b;
    PlyType type;
  } names[] = {{"char", "int8", PlyType::int8},       {"uchar", "uint8", PlyType::uint8},
               {"short", "int16", PlyType::int16},    {"ushort", "uint16", PlyType::uint16},
               {"int", "int32", PlyType::int32},      {"uint", "uint32", PlyType::uint32},
               {"float", "float32", PlyType::float32}, {"double", "float64", PlyType::float64}};
  for (const auto& n : names)
    if (word == n.a || word == n.b) {
      type = n.type;
      return true;
    }
  return false;
}

std::size_t sizeOf(PlyType type) {
  static const std::size_t sizes[] = {1, 1, 2, 2, 4, 4, 4, 8};
  return sizes[int(type)];
}

// The value that stands for full intensity in a colour of this type.
double fullColour(PlyType type) {
  // Floating point types have 1 here, so dividing by this value leaves their colours as they are.
  static const double largest[] = {127, 255, 32767, 65535, 2147483647.0, 4294967295.0, 1, 1};
  return largest[int(type)];
}

ImportedGeometry failed(std::string why) {
  ImportedGeometry g;
  g.error = std::move(why);
  return g;
}

// The header up to end_header; false, with the reason in error.
bool parseHeader(std::string_view bytes, PlyHeader& h, std::string& error) {
  std::size_t at = 0, lineNumber = 0;
  std::vector<std::string_view> words;
  bool formatSeen = false;
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) end = bytes.size();
    splitWords(bytes.substr(at, end - at), words);
    // One past the line feed and no further: on end_header this becomes bodyStart, and a binary
    // body may begin with any byte, even one that looks like white space.
    at = end < bytes.size() ? end + 1 : end;
    ++lineNumber;
    const std::string line = "header line " + std::to_string(lineNumber);
    if (lineNumber == 1) {
      if (words.size() != 1 || words[0] != "ply") {
        error = "it does not begin with the line \"ply\"";
        return false;
      }
      continue;
    }
    if (words.empty() || words[0] == "comment" || words[0] == "obj_info") continue;
    if (words[0] == "end_header") {
      if (!formatSeen) {
        error = "its header has no format line";
        return false;
      }
      h.bodyStart = at;
      return true;
    }
    if (words[0] == "format") {
      const std::string_view f = words.size() > 1 ? words[1] : "";
      if (f == "ascii")
        h.format = PlyFormat::ascii;
      else if (f == "binary_little_endian")
        h.format = PlyFormat::littleEndian;
      else if (f == "binary_big_endian")
        h.format = PlyFormat::bigEndian;
      else {
        error = "its format " + std::string(f) + " is not ascii, binary_little_endian or binary_big_endian";
        return false;
      }
      formatSeen = true;
    } else if (words[0] == "element") {
      PlyElement e;
      if (words.size() != 3) {
        error = line + " is not an element NAME COUNT";
        return false;
      }
      // The whole word must be used up, so "12x" is refused; "-3" is too, because from_chars
      // accepts no minus sign for an unsigned type.
      const auto [end, ec] = std::from_chars(words[2].data(), words[2].data() + words[2].size(), e.count);
      if (ec != std::errc() || end != words[2].data() + words[2].size()) {
        error = line + ": the count of element " + std::string(words[1]) + " is not a whole number";
        return false;
      }
      e.name = std::string(words[1]);
      h.elements.push_back(std::move(e));
    } else if (words[0] == "property") {
      PlyProperty p;
      const bool list = words.size() == 5 && words[1] == "list";
      // Tested first, since a property belongs to the latest element and back() below needs one to
      // exist. In "property list uchar int vertex_indices" the second type word is the count type
      // and the third word after "list" is the name.
      const bool ok = h.elements.size() > 0 &&
                      (list ? typeOf(words[2], p.countType) && typeOf(words[3], p.type)
                            : words.size() == 3 && typeOf(words[1], p.type));
      if (!ok) {
        error = line + " is not a property of a known type after an element";
        return false;
      }
      p.list = list;
      p.name = std::string(words.back());
      h.elements.back().properties.push_back(std::move(p));
    } else {
      error = line + " begins with " + std::string(words[0]) + ", which is not a header keyword";
      return false;
    }
  }
  error = "its header does not end (no end_header line)";
  return false;
}

// The values of a binary body, one after the other.
class BinaryValues {
 public:
  BinaryValues(std::string_view body, bool bigEndian) : body_(body), bigEndian_(bigEndian) {}
  // Binary entries have no separators, so all that can be asked here is whether bytes remain; an
  // entry cut short shows up in value.
  bool nextEntry() { return at_ < body_.size(); }
  std::size_t left() const { return body_.size() - at_; }
  bool value(PlyType type, double& out) {
    const std::size_t n = sizeOf(type);
    if (left() < n) return false;
    unsigned char b[8];
    std::memcpy(b, body_.data() + at_, n);
    at_ += n;
    // Brings the bytes into little-endian order for load: 00 00 01 00, big-endian for 256, becomes
    // 00 01 00 00.
    if (bigEndian_) std::reverse(b, b + n);
    switch (type) {
      case PlyType::int8: out = double(std::int8_t(b[0])); break;
      case PlyType::uint8: out = double(b[0]); break;
      case PlyType::int16: out = double(load<std::int16_t>(b)); break;
      case PlyType::uint16: out = double(load<std::uint16_t>(b)); break;
      case PlyType::int32: out = double(load<std::int32_t>(b)); break;
      case PlyType::uint32: out = double(load<std::uint32_t>(b)); break;
      case PlyType::float32: out = double(load<float>(b)); break;
      case PlyType::float64: out = load<double>(b); break;
    }
    return true;
  }
  // Whether n values of type can still be there.
  bool holds(double n, PlyType type) const { return n <= double(left() / sizeOf(type)); }
  // A value that does not parse cannot be skipped past in binary.
  static constexpr bool resumesAtNextEntry = false;

 private:
  template <typename T>
  static T load(const unsigned char* b) {
    T v;
    // Copied instead of read through a cast pointer, which the aliasing and alignment rules would
    // not allow.
    std::memcpy(&v, b, sizeof v);
    return v;
  }
  std::string_view body_;
  bool bigEndian_;
  std::size_t at_ = 0;
};

// The values of an ascii body: an entry per line, its words the values.
class TextValues {
 public:
  explicit TextValues(std::string_view body) : lines_(body, 0) {}
  bool nextEntry() {
    // Starting again at word 0 of a new line drops whatever was left unread on the previous one.
    word_ = 0;
    return lines_.next(words_);
  }
  // The declared type plays no part in text: every word is parsed as a number.
  bool value(PlyType, double& out) { return word_ < words_.size() && parseNumber(words_[word_++], out); }
  // Called after the count itself has been taken: in "3 0 1 2" word_ is 1, so three words are left
  // and a count of 3 fits.
  bool holds(double n, PlyType) const { return n <= double(words_.size() - word_); }
  std::size_t lineNumber() const { return lines_.lineNumber(); }
  // A line that does not parse ends there: the next entry is the next line.
  static constexpr bool resumesAtNextEntry = true;

 private:
  TextLines lines_;
  std::vector<std::string_view> words_;
  std::size_t word_ = 0;
};

// Reads the values of one property; a list's values go to list (when given).
template <typename Values>
bool readProperty(Values& in, const PlyProperty& p, double& scalar, std::vector<double>* list) {
  if (!p.list) return in.value(p.type, scalar);
  double n = 0;
  // The length is checked against what is left before the loop runs, so a corrupt count of four
  // billion fails at once instead of filling the list first. A count that is not a number fails in
  // holds, where its comparison is false.
  if (!in.value(p.countType, n) || n < 0 || !in.holds(n, p.type)) return false;
  if (list) list->clear();
  for (double k = 0; k < n; ++k) {
    double v = 0;
    if (!in.value(p.type, v)) return false;
    if (list) list->push_back(v);
  }
  return true;
}

// The colour properties of the vertex element: red/green/blue, or else the
// diffuse ones; -1 where there are none.
void findColour(const PlyElement& e, int colour[3]) {
  const char* plain[] = {"red", "green", "blue"};
  const char* diffuse[] = {"diffuse_red", "diffuse_green", "diffuse_blue"};
  for (int k = 0; k < 3; ++k) colour[k] = e.find(plain[k]);
  // A set counts only when all three channels are there; the two namings are not mixed. The result
  // is either three valid indices or three times -1, so callers can test the first alone.
  if (colour[0] >= 0 && colour[1] >= 0 && colour[2] >= 0) return;
  for (int k = 0; k < 3; ++k) colour[k] = e.find(diffuse[k]);
  if (colour[0] < 0 || colour[1] < 0 || colour[2] < 0) colour[0] = colour[1] = colour[2] = -1;
}

template <typename Values>
bool readVertices(Values& in, const PlyElement& e, const Rgb& meshColor, ImportedGeometry& g) {
  const int position[3] = {e.find("x"), e.find("y"), e.find("z")};
  if (position[0] < 0 || position[1] < 0 || position[2] < 0) {
    g.error = "its vertices have no x, y and z";
    return false;
  }
  int colour[3];
  findColour(e, colour);
  g.anyColour = colour[0] >= 0;
  // One slot per property, reused for every vertex. List properties are read past without being
  // kept.
  std::vector<double> values(e.properties.size());
  for (unsigned long long i = 0; i < e.count; ++i) {
    bool ok = in.nextEntry();
    for (std::size_t p = 0; ok && p < e.properties.size(); ++p) ok = readProperty(in, e.properties[p], values[p], nullptr);
    // A binary value can be infinite or not a number, which no text value is.
    for (int k = 0; ok && k < 3; ++k) ok = std::isfinite(values[std::size_t(position[k])]);
    if (!ok) {
      g.error = "it ends or stops being numbers after " + std::to_string(i) + " of its " + std::to_string(e.count) +
                " vertices";
      return false;
    }
    for (int k = 0; k < 3; ++k) g.vertices.push_back(values[std::size_t(position[k])]);
    const double fallback[3] = {meshColor.r, meshColor.g, meshColor.b};
    for (int k = 0; k < 3; ++k) {
      if (colour[k] < 0) {
        g.vertices.push_back(fallback[k]);
        continue;
      }
      // A uchar of 51 gives 51 / 255 = 0.2. Each channel is scaled by its own type, as the three
      // may differ.
      const double c = values[std::size_t(colour[k])] / fullColour(e.properties[std::size_t(colour[k])].type);
      // Signed types can hold negative values and floats can exceed 1, hence the clamp.
      g.vertices.push_back(std::clamp(c, 0.0, 1.0));
    }
  }
  return true;
}

// Every entry of the face element one face, or counted in unreadFaces.
template <typename Values>
void readFaces(Values& in, const PlyElement& e, ImportedGeometry& g) {
  // Both spellings of the corner list are in use among PLY files.
  int corners = e.find("vertex_indices");
  if (corners < 0) corners = e.find("vertex_index");
  if (corners < 0 || !e.properties[std::size_t(corners)].list) {
    g.unreadFaces += std::size_t(e.count);
    return;
  }
  std::vector<double> ring;
  double scalar = 0;
  for (unsigned long long f = 0; f < e.count; ++f) {
    bool ok = in.nextEntry();
    if (!ok) {
      g.unreadFaces += std::size_t(e.count - f);  // cut off
      return;
    }
    // Only the corner list is kept in ring; other properties are read just to move past them.
    for (std::size_t p = 0; ok && p < e.properties.size(); ++p)
      ok = readProperty(in, e.properties[p], scalar, int(p) == corners ? &ring : nullptr);
    // In binary the start of the next entry is unknown after a failure, so this face and the rest
    // are given up: failing at f = 4 of 10 adds 6.
    if (!ok && !Values::resumesAtNextEntry) {
      g.unreadFaces += std::size_t(e.count - f);
      return;
    }
    // The failure test has to come first, because after a failed line ring may still hold corners
    // of an earlier face.
    if (!ok || ring.size() < 3) {
      g.unreadFaces++;
      continue;
    }
    g.faces.push_back(std::int32_t(ring.size()));
    // Compared while still a double, since converting a value outside the range of int32 is
    // undefined behaviour. What fails the comparison, including not-a-number, becomes -1.
    for (double id : ring) g.faces.push_back(id >= 0 && id < 2147483647.0 ? std::int32_t(id) : -1);
    g.faceCount++;
  }
}

template <typename Values>
void skipEntries(Values& in, const PlyElement& e) {
  double scalar = 0;
  for (unsigned long long i = 0; i < e.count && in.nextEntry(); ++i)
    for (const PlyProperty& p : e.properties)
      if (!readProperty(in, p, scalar, nullptr)) {
        if (!Values::resumesAtNextEntry) return;
        // Leaves only the loop over the properties; in text the next entry starts on a fresh line.
        break;
      }
}

template <typename Values>
bool readBody(Values& in, const PlyHeader& h, const Rgb& meshColor, ImportedGeometry& g) {
  bool verticesRead = false;
  for (const PlyElement& e : h.elements) {
    // The first vertex element is the one used; a later one of the same name is skipped like an
    // unknown element.
    if (e.name == "vertex" && !verticesRead) {
      if (!readVertices(in, e, meshColor, g)) return false;
      verticesRead = true;
    } else if (e.name == "face" && g.faceCount == 0 && g.unreadFaces == 0) {
      readFaces(in, e, g);
    } else {
      skipEntries(in, e);
    }
  }
  return true;
}

// The fewest bytes an entry of e takes in the body: in ascii a digit and a
// blank or line end per value (the last line may lack its line end).
std::size_t smallestEntry(const PlyElement& e, PlyFormat format) {
  std::size_t n = 0;
  // A binary list may be empty, so only its count is certain. Three float coordinates need at
  // least 6 bytes in ascii and 12 in binary.
  for (const PlyProperty& p : e.properties) n += format == PlyFormat::ascii ? 2 : sizeOf(p.list ? p.countType : p.type);
  // An element without properties would give 0, by which readPly divides.
  return std::max<std::size_t>(n, 1);
}

}  // namespace

bool readPly(std::string_view bytes, const Rgb& meshColor, ImportedGeometry& g) {
  PlyHeader h;
  std::string error;
  if (!parseHeader(bytes, h, error)) {
    g = failed(error);
    return true;
  }
  const std::size_t bodyBytes = bytes.size() - h.bodyStart;
  std::size_t vertices = 0, faces = 0;
  for (const PlyElement& e : h.elements) {
    // Returns before g is assigned on this path, which keeps the promise to leave it untouched.
    if (e.name == "tristrips" && e.count > 0) return false;
    // The added 1 stands for the missing last line end: "0 0 0" is 5 bytes, and (5 + 1) / 6 allows
    // the one vertex. This check also bounds the reservations made below.
    if (e.count > (bodyBytes + 1) / smallestEntry(e, h.format)) {
      g = failed("the header announces " + std::to_string(e.count) + " entries of element \"" + e.name +
                 "\", more than the " + std::to_string(bodyBytes) + " bytes after it can hold");
      return true;
    }
    if (e.name == "vertex" && !vertices) vertices = std::size_t(e.count);
    if (e.name == "face" && !faces) faces = std::size_t(e.count);
  }
  // Corner indices are stored as int32, so the vertex count has to fit as well.
  if (vertices >= (std::size_t(1) << 31)) {
    g = failed("it has " + std::to_string(vertices) + " vertices, more than a mesh can number");
    return true;
  }
  g = ImportedGeometry();
  g.vertices.reserve(6 * vertices);
  g.faces.reserve(4 * faces);
  const std::string_view body = bytes.substr(h.bodyStart);
  bool ok;
  if (h.format == PlyFormat::ascii) {
    TextValues in(body);
    ok = readBody(in, h, meshColor, g);
  } else {
    BinaryValues in(body, h.format == PlyFormat::bigEndian);
    ok = readBody(in, h, meshColor, g);
  }
  if (!ok) {
    // Keeps the reason but drops the vertices read before the failure.
    g = failed(g.error);
    return true;
  }
  // Faces may come before the vertices: the range is checked at the end.
  const std::int32_t count = std::int32_t(g.vertices.size() / 6);
  // Hops from one corner count to the next: for 3 0 1 2 4 ... the second face starts at 0 + 3 + 1
  // = 4. Only indices are changed, never counts, or the walk would lose its place.
  for (std::size_t at = 0; at < g.faces.size(); at += std::size_t(g.faces[at]) + 1)
    for (std::size_t k = 1; k <= std::size_t(g.faces[at]); ++k)
      if (g.faces[at + k] >= count) g.faces[at + k] = -1;
  g.read = true;
  return true;
}

#include "io/MeshImport.h"

#include <assimp/cimport.h>
#include <assimp/scene.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "io/IsolatedRun.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

// The import library, loaded when the first file's name or content needs it:
// a program that reads no exchange format (most tests among them) never loads
// it and the libraries it brings along.
struct ImportLibrary {
  decltype(&aiImportFile) importFile = nullptr;
  decltype(&aiReleaseImport) releaseImport = nullptr;
  decltype(&aiGetErrorString) errorString = nullptr;
  decltype(&aiGetExtensionList) extensionList = nullptr;
  std::string error;  // why it could not be loaded
  bool loaded() const { return importFile && releaseImport && errorString && extensionList; }
};

const ImportLibrary& importLibrary() {
  static const ImportLibrary library = [] {
    ImportLibrary l;
    void* handle = dlopen(MESHVIEW_ASSIMP_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      l.error = std::string("the import library cannot be loaded: ") + (why ? why : MESHVIEW_ASSIMP_LIBRARY);
      return l;
    }
    l.importFile = reinterpret_cast<decltype(&aiImportFile)>(dlsym(handle, "aiImportFile"));
    l.releaseImport = reinterpret_cast<decltype(&aiReleaseImport)>(dlsym(handle, "aiReleaseImport"));
    l.errorString = reinterpret_cast<decltype(&aiGetErrorString)>(dlsym(handle, "aiGetErrorString"));
    l.extensionList = reinterpret_cast<decltype(&aiGetExtensionList)>(dlsym(handle, "aiGetExtensionList"));
    if (!l.loaded()) l.error = "the import library " MESHVIEW_ASSIMP_LIBRARY " lacks its C interface";
    return l;  // the library stays loaded until the process ends
  }();
  return library;
}

// The extension of name after its last dot, in lower case; empty without one
// or when a folder separator follows the dot.
std::string lowerExtension(const char* name) {
  const char* dot = std::strrchr(name, '.');
  if (!dot || std::strchr(dot, '/')) return std::string();
  std::string ext(dot + 1);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// Joins corners into vertices: an open-addressing table of the vertices made
// so far, keyed on the exact bits of the placed position and of the colour
// (single precision, as the importer holds them). The importer's own joining
// compares every attribute (STL's face normals would keep its triangles apart)
// and costs several times more.
class CornerJoiner {
 public:
  explicit CornerJoiner(std::size_t corners) {
    // Most formats that repeat corners repeat each about six times.
    std::size_t size = 1024;
    while (size < corners / 2) size *= 2;
    slots_.assign(size, -1);
    keys_.reserve(size / 2);
  }

  // The index of the vertex at p with colour c, made when it is new.
  int find(const aiVector3D& p, const aiColor4D& c) {
    // + 0.0f turns -0 into +0, which compares equal to it.
    const Key key{{p.x + 0.0f, p.y + 0.0f, p.z + 0.0f, c.r + 0.0f, c.g + 0.0f, c.b + 0.0f}};
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash(key) & mask;; i = (i + 1) & mask) {
      int slot = slots_[i];
      if (slot < 0) {
        slots_[i] = int(keys_.size());
        keys_.push_back(key);
        if (2 * keys_.size() > slots_.size()) grow();
        return int(keys_.size()) - 1;
      }
      if (std::memcmp(&keys_[std::size_t(slot)], &key, sizeof key) == 0) return slot;
    }
  }

  std::size_t count() const { return keys_.size(); }
  Point3 position(std::size_t i) const { return Point3(keys_[i].v[0], keys_[i].v[1], keys_[i].v[2]); }
  Rgb colour(std::size_t i) const { return Rgb(keys_[i].v[3], keys_[i].v[4], keys_[i].v[5]); }

 private:
  struct Key {
    float v[6];
  };

  static std::uint64_t hash(const Key& key) {
    std::uint64_t h = 0;
    for (int k = 0; k < 6; k += 2) {
      std::uint64_t bits;
      std::memcpy(&bits, &key.v[k], sizeof bits);
      h = (h ^ bits) * 0x9e3779b97f4a7c15ull;
      h ^= h >> 29;
    }
    return h ^ (h >> 32);
  }

  void grow() {
    std::vector<int> bigger(slots_.size() * 2, -1);
    std::size_t mask = bigger.size() - 1;
    for (std::size_t k = 0; k < keys_.size(); ++k) {
      std::size_t i = hash(keys_[k]) & mask;
      while (bigger[i] >= 0) i = (i + 1) & mask;
      bigger[i] = int(k);
    }
    slots_.swap(bigger);
  }

  std::vector<int> slots_;
  std::vector<Key> keys_;
};

// The importer's PLY reader reads its header through a line reader over the
// first megabyte of the file (a cache of that size, the part beyond a smaller
// file filled with newlines), into one buffer that it keeps for the whole
// header: each line is written over the start of the buffer, the rest of which
// still holds what earlier lines left there, and every step of the parse
// erases what it read from the front. Where a step reads past the end of a
// line (a comment, a keyword at the end of its line) it goes on in those
// leftovers, and an element count can come from them. The line reader ends a
// line at a NUL, a form feed or a carriage return too, and from such a
// character at the start of a line it searches for the next newline without
// regard to the end of the file: it then reads on without end, or past the
// cache. A header that does not end makes it read on without end as well.
// Its tables are sized by the element counts before any element is read, and
// a count far beyond the file's size costs it minutes or all memory.
//
// PlyHeaderReplay reads the header as the importer does, step by step, with
// the buffer and its leftovers, and so finds the element counts the importer
// will use, or that the importer would read past what it holds.
class PlyHeaderReplay {
 public:
  static constexpr std::size_t kCache = 1 << 20;

  struct Element {
    std::string name;
    std::uint32_t count;
    unsigned properties;
  };

  // The start of the file, at most kCache bytes, and the file's size.
  PlyHeaderReplay(std::string start, unsigned long long fileSize)
      : cache_(std::move(start)), cacheSize_(cache_.size()), whole_(fileSize <= kCache) {
    cache_.resize(kCache, '\n');
  }

  // Replays the header; false, with the reason in error, where the importer
  // would not get through it.
  bool run(std::string& error) {
    // The magic number and the format line go into buffers of their own. A
    // file without either is refused by the importer before it reads on.
    Buffer first, second;
    nextLine(first);
    const auto lower = [&](std::size_t i) { return std::tolower(static_cast<unsigned char>(first.at(i))); };
    if (broken_) return fail(error);
    if (lower(0) != 'p' || lower(1) != 'l' || lower(2) != 'y') return true;
    nextLine(second);
    second.skipSpacesAndLineEnd();
    if (!second.tokenMatch("format")) return true;
    if (!second.tokenMatch("ascii") && second.text(7) != "binary_") return true;
    if (broken_) return fail(error);

    Buffer buffer;
    nextLine(buffer);
    for (long steps = 0; !broken_; ++steps) {
      if (buffer.empty() || steps > 1000000) {
        error = "its header does not end";
        return false;
      }
      skipComments(buffer);
      Element element;
      if (parseElement(buffer, element)) {
        elements.push_back(element);
      } else if (buffer.tokenMatch("end_header")) {
        if (broken_) break;
        end = pos_;
        return true;
      } else if (!nextLine(buffer)) {
        error = "its header does not end (no end_header line within its first megabyte)";
        return false;
      }
      broken_ = broken_ || buffer.broken;
    }
    return fail(error);
  }

  std::vector<Element> elements;
  std::size_t end = 0;  // where the body starts

 private:
  // A model of the buffer: its bytes up to its capacity, those past its size
  // left as the erasing and growing left them.
  class Buffer {
   public:
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    bool broken = false;  // a read went past the capacity

    char at(std::size_t i) {
      if (i < bytes_.size()) return bytes_[i];
      broken = true;
      return '\0';
    }
    void set(std::size_t i, char c) { bytes_[i] = c; }
    std::string text(std::size_t n) {
      std::string t;
      for (std::size_t i = 0; i < n; ++i) t += at(i);
      return t;
    }
    void resize(std::size_t n) {
      if (n > bytes_.size()) bytes_.resize(std::max(n, size_ + std::max<std::size_t>(size_, n - size_)), '\0');
      for (std::size_t i = size_; i < n; ++i) bytes_[i] = '\0';
      size_ = n;
    }
    void erase(std::size_t n) {
      if (n > size_) {  // the importer would erase past the end
        broken = true;
        n = size_;
      }
      std::memmove(&bytes_[0], &bytes_[0] + n, size_ - n);
      size_ -= n;
    }
    // A copy holds just the bytes up to the size; assigning it back keeps
    // the bytes past them where the storage is large enough.
    Buffer copy() const {
      Buffer c;
      c.bytes_ = bytes_.substr(0, size_);
      c.size_ = size_;
      return c;
    }
    void assign(const Buffer& other) {
      if (other.size_ > bytes_.size())
        bytes_ = other.bytes_.substr(0, other.size_);
      else
        std::memcpy(&bytes_[0], other.bytes_.data(), other.size_);
      size_ = other.size_;
      broken = broken || other.broken;
    }

    static bool isLineEnd(char c) { return c == '\r' || c == '\n' || c == '\0' || c == '\f'; }
    static bool isSpaceOrNewline(char c) { return c == ' ' || c == '\t' || isLineEnd(c); }

    bool skipSpaces() {
      std::size_t i = 0;
      while (at(i) == ' ' || at(i) == '\t') ++i;
      const bool more = !isLineEnd(at(i));
      erase(i);
      return more;
    }
    void skipSpacesAndLineEnd() {
      std::size_t i = 0;
      while (at(i) == ' ' || at(i) == '\t' || at(i) == '\r' || at(i) == '\n') ++i;
      erase(i);
    }
    void skipLine() {
      std::size_t i = 0;
      while (at(i) != '\r' && at(i) != '\n' && at(i) != '\0') ++i;
      while (at(i) == '\r' || at(i) == '\n') ++i;
      erase(i);
    }
    bool tokenMatch(const char* token) {
      const std::size_t n = std::strlen(token);
      for (std::size_t i = 0; i < n; ++i)
        if (at(i) != token[i]) return false;
      if (!isSpaceOrNewline(at(n))) return false;
      erase(at(n) != '\0' ? n + 1 : n);
      return true;
    }
    // The importer's strtoul10 at the front, without erasing.
    std::uint32_t count() {
      std::uint32_t value = 0;
      for (std::size_t i = 0; at(i) >= '0' && at(i) <= '9'; ++i) value = value * 10 + std::uint32_t(at(i) - '0');
      return value;
    }
    // The bytes up to the first NUL, as strlen reads them.
    std::string cString() {
      std::string t;
      for (std::size_t i = 0; !broken && at(i) != '\0'; ++i) t += at(i);
      return t;
    }

   private:
    std::string bytes_;
    std::size_t size_ = 0;
  };

  bool fail(std::string& error) {
    error = "its header makes the importer read past the data it holds";
    return false;
  }

  // The importer's getNextLine: false at the end of the file.
  bool nextLine(Buffer& buffer) {
    buffer.resize(cacheSize_);
    if (pos_ == cacheSize_ || !started_) {
      if (started_) return endOfCache();
      started_ = true;
    }
    if (Buffer::isLineEnd(cache_[pos_])) {
      while (pos_ < kCache && cache_[pos_] != '\n') ++pos_;
      if (pos_ >= kCache) return brokenLine();
      ++pos_;
      if (pos_ == cacheSize_) return endOfCache();
      if (pos_ > cacheSize_) return brokenLine();
    }
    std::size_t i = 0;
    while (!Buffer::isLineEnd(cache_[pos_])) {
      buffer.set(i, cache_[pos_]);
      ++pos_;
      ++i;
      if (i == buffer.size()) buffer.resize(buffer.size() * 2);
      if (pos_ >= cacheSize_) return endOfCache();
    }
    buffer.set(i, '\n');
    ++pos_;
    return true;
  }
  // The cache is used up: the end of a file that fits it; for a larger file
  // the header goes on past its first megabyte, which is not replayed.
  bool endOfCache() {
    if (!whole_) broken_ = true;
    return false;
  }
  bool brokenLine() {
    broken_ = true;
    return false;
  }

  void skipComments(Buffer& buffer) {
    Buffer copy = buffer.copy();
    const bool comment = copy.skipSpaces() && copy.tokenMatch("comment");
    if (comment) {
      if (!copy.skipSpaces()) copy.skipLine();
      if (!copy.tokenMatch("TextureFile")) {
        copy.skipLine();
        buffer.assign(copy);
      }
    }
    broken_ = broken_ || copy.broken;
  }

  static bool matchAny(Buffer& buffer, std::initializer_list<const char*> tokens) {
    for (const char* t : tokens)
      if (buffer.tokenMatch(t)) return true;
    return false;
  }

  bool parseDataType(Buffer& buffer) {
    return matchAny(buffer, {"char", "int8", "uchar", "uint8", "short", "int16", "ushort", "uint16", "int32", "int",
                             "uint32", "uint", "float", "float32", "double64", "double", "float64"});
  }

  bool parseProperty(Buffer& buffer) {
    if (!buffer.skipSpaces() || !buffer.tokenMatch("property") || !buffer.skipSpaces()) return false;
    if (buffer.tokenMatch("list")) {
      if (!parseDataType(buffer)) {
        buffer.skipLine();
        return false;
      }
      if (!buffer.skipSpaces()) return false;
    }
    if (!parseDataType(buffer)) {
      buffer.skipLine();
      return false;
    }
    if (!buffer.skipSpaces()) return false;
    matchAny(buffer, {"red", "green", "blue", "alpha", "vertex_index", "vertex_indices", "texcoord",
                      "material_index", "ambient_red", "ambient_green", "ambient_blue", "ambient_alpha",
                      "diffuse_red", "diffuse_green", "diffuse_blue", "diffuse_alpha", "specular_red",
                      "specular_green", "specular_blue", "specular_alpha", "opacity", "specular_power", "r", "g",
                      "b", "u", "s", "tx", "texture_u", "v", "t", "ty", "texture_v", "x", "y", "z", "nx", "ny",
                      "nz"});
    buffer.skipSpacesAndLineEnd();
    return true;
  }

  bool parseElement(Buffer& buffer, Element& out) {
    if (!buffer.skipSpaces()) return false;
    if (!buffer.tokenMatch("element") && !buffer.tokenMatch("comment")) return false;
    if (!buffer.skipSpaces()) return false;
    const bool textureFile = buffer.tokenMatch("TextureFile");
    out.name.clear();
    for (const char* known : {"vertex", "face", "tristrips", "edge", "material"})
      if (!textureFile && out.name.empty() && buffer.tokenMatch(known)) out.name = known;
    if (!textureFile && out.name.empty()) {
      // The importer takes the rest of its buffer as the name, and reads the
      // count from its front; the first word names it in a message.
      out.name = buffer.cString();
      out.name = out.name.substr(0, out.name.find_first_of(" \t\r\n\f"));
    }
    if (!buffer.skipSpaces()) return false;
    out.count = 0;
    out.properties = 0;
    if (textureFile) {
      buffer.skipSpacesAndLineEnd();
      return true;
    }
    out.count = buffer.count();
    buffer.skipSpacesAndLineEnd();
    for (unsigned guard = 0; guard < 1000000 && !broken_ && !buffer.broken; ++guard) {
      nextLine(buffer);
      skipComments(buffer);
      if (!parseProperty(buffer)) break;
      out.properties++;
    }
    return true;
  }

  std::string cache_;
  std::size_t cacheSize_;
  bool whole_;
  std::size_t pos_ = 0;
  bool started_ = false;
  bool broken_ = false;
};

// Such files are refused: a header that the importer would not get through,
// and counts above what the rest of the file can hold (every element takes at
// least one byte per property). False, with the reason in error, for such a
// file; a file without the magic number or the format line is left to the
// importer, which refuses it.
bool plyReadable(const char* name, std::string& error) {
  std::ifstream is(name, std::ios::in | std::ios::binary);
  struct stat info;
  if (!is || stat(name, &info) != 0 || info.st_size == 0) return true;
  std::string head(PlyHeaderReplay::kCache, '\0');
  is.read(&head[0], std::streamsize(head.size()));
  head.resize(std::size_t(is.gcount()));
  PlyHeaderReplay replay(std::move(head), (unsigned long long)(info.st_size));
  if (!replay.run(error)) return false;
  const unsigned long long bytes = (unsigned long long)(info.st_size) - replay.end;
  for (const PlyHeaderReplay::Element& e : replay.elements) {
    const unsigned long long perEntry = e.properties ? e.properties : 1;
    if (e.count > bytes / perEntry) {
      error = "the header announces " + std::to_string(e.count) + " entries of element \"" + e.name +
              "\", more than the " + std::to_string(bytes) + " bytes after it can hold";
      return false;
    }
  }
  return true;
}

// The importer converts its text formats to UTF-8 by the byte order mark at
// the start. For the UTF-32 marks it runs past the end of its copy of the file
// (swapping words up to the last byte for 00 00 FE FF, reading a word beyond
// it for FE FF 00 00). False, with the reason in error, for such a file; with
// swappedToo, also for the mark FE FF, whose bytes it swaps in pairs.
bool withoutWideTextMark(const char* name, std::string& error, bool swappedToo = false) {
  std::ifstream is(name, std::ios::in | std::ios::binary);
  unsigned char head[4] = {1, 1, 1, 1};
  is.read(reinterpret_cast<char*>(head), 4);
  const bool utf32 = (head[0] == 0 && head[1] == 0 && head[2] == 0xfe && head[3] == 0xff) ||
                     (head[0] == 0xfe && head[1] == 0xff && head[2] == 0 && head[3] == 0);
  const bool swapped = head[0] == 0xfe && head[1] == 0xff;
  if (!utf32 && !(swappedToo && swapped)) return true;
  error = std::string("it begins with a ") + (utf32 ? "UTF-32" : "UTF-16") + " byte order mark";
  return false;
}

// The importer's OFF reader takes the vertex and face counts of the header
// and sizes its arrays by them; then it reads a line per vertex and a line per
// face into a buffer of 4096 characters that a longer line overruns by one.
// A face line whose corner count is not 1 to 9 is dropped without counting
// towards the faces, and lowers the face count it keeps by one: with more such
// lines than faces the count wraps around and what reads the mesh runs far
// past its faces. Walks the file as that reader does and refuses such a file:
// counts beyond what the bytes after the header can hold, an overlong line, or
// more dropped face lines than faces. False, with the reason in error; a file
// whose header the importer refuses itself is left to it.
bool offReadable(const char* name, std::string& error) {
  // The walk below reads the bytes as they are.
  if (!withoutWideTextMark(name, error, true)) return false;
  std::ifstream is(name, std::ios::in | std::ios::binary);
  if (!is) return true;
  std::string text((std::istreambuf_iterator<char>(is)), std::istreambuf_iterator<char>());
  if (text.compare(0, 3, "\xef\xbb\xbf") == 0) text.erase(0, 3);  // a UTF-8 mark, which the importer drops
  // The importer reads its copy as a C string.
  text.push_back('\0');
  const char* p = text.c_str();
  const char* const end = p + text.size();
  const auto isLineEnd = [](char c) { return c == '\r' || c == '\n' || c == '\0' || c == '\f'; };
  const auto skipBlanksAndNewlines = [&] {
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
  };
  // Blanks, newlines and comment lines, as the header reader skips them.
  const auto nextToken = [&] {
    skipBlanksAndNewlines();
    while (p < end && (*p == '#' || *p == '\n' || *p == '\r')) {
      while (*p != '\r' && *p != '\n' && *p != '\0') ++p;
      while (*p == '\r' || *p == '\n') ++p;
      skipBlanksAndNewlines();
    }
  };
  // Decimal digits, wrapping around as the importer's 32-bit reading does.
  const auto readCount = [](const char*& q) {
    std::uint32_t value = 0;
    while (*q >= '0' && *q <= '9') value = value * 10 + std::uint32_t(*q++ - '0');
    return value;
  };

  nextToken();
  if (p < end - 2 && p[0] == 'S' && p[1] == 'T') p += 2;
  if (p < end - 1 && p[0] == 'C') ++p;
  if (p < end - 1 && p[0] == 'N') ++p;
  if (p < end - 1 && p[0] == '4') ++p;
  const bool dimension = p < end - 1 && p[0] == 'n';
  if (dimension) ++p;
  if (p < end - 3 && p[0] == 'O' && p[1] == 'F' && p[2] == 'F') {
    p += 3;
    nextToken();
  } else {
    nextToken();
    if (p >= end - 1 || *p < '0' || *p > '9') return true;  // refused by the importer
  }
  if (dimension) {
    if (readCount(p) > 3) return true;  // refused by the importer
    nextToken();
  }
  nextToken();
  const std::uint32_t vertices = readCount(p);
  nextToken();
  const std::uint32_t faces = readCount(p);
  nextToken();
  readCount(p);  // the edge count
  nextToken();
  if (vertices == 0 || faces == 0) return true;  // refused by the importer

  // Every vertex and every face takes a line of at least one character.
  const unsigned long long bytes = (unsigned long long)(end - 1 - p);
  if ((unsigned long long)vertices + faces > bytes) {
    error = "the header announces " + std::to_string(vertices) + " vertices and " + std::to_string(faces) +
            " faces, more than the " + std::to_string(bytes) + " bytes after it can hold";
    return false;
  }
  // One line, as the importer's line reader takes it; false at the end.
  const std::size_t longest = 4095;
  bool tooLong = false;
  const auto nextLine = [&](const char*& start) {
    if (*p == '\0') return false;
    start = p;
    while (!isLineEnd(*p)) ++p;
    tooLong = tooLong || std::size_t(p - start) > longest;
    while (isLineEnd(*p) && *p != '\0') ++p;
    return true;
  };
  const char* line = nullptr;
  for (std::uint32_t i = 0; i < vertices && nextLine(line); ++i) {
  }
  std::uint32_t read = 0, dropped = 0;
  while (read < faces && !tooLong && nextLine(line)) {
    while (*line == ' ' || *line == '\t') ++line;
    const std::uint32_t corners = readCount(line);
    if (corners == 0 || corners > 9) {
      if (++dropped > faces) {
        error = "more than its " + std::to_string(faces) +
                " faces are lines without a corner count from 1 to 9";
        return false;
      }
    } else {
      ++read;
    }
  }
  if (tooLong) {
    error = "a vertex or face line is longer than " + std::to_string(longest) + " characters";
    return false;
  }
  return true;
}

// The extensions the import library reads, lower case, asked of it once: a
// scene asks for the name of each of its records. Empty without the library.
const std::unordered_set<std::string>& knownExtensions() {
  static const std::unordered_set<std::string> known = [] {
    std::unordered_set<std::string> extensions;
    const ImportLibrary& library = importLibrary();
    if (!library.loaded()) return extensions;
    aiString names;  // "*.3ds;*.dae;..."
    library.extensionList(&names);
    const std::string list(names.C_Str());
    std::size_t start = 0;
    while (start < list.size()) {
      std::size_t end = list.find(';', start);
      if (end == std::string::npos) end = list.size();
      const std::string item = list.substr(start, end - start);
      if (item.compare(0, 2, "*.") == 0) extensions.insert(lowerExtension(item.c_str()));
      start = end + 1;
    }
    return extensions;
  }();
  return known;
}

struct PlacedMesh {
  const aiMesh* mesh;
  aiMatrix4x4 transform;
};

// Every mesh of the node tree with the product of the transforms above it. A
// mesh index out of range is left out; the depth is bounded so that a cycle in
// a malformed tree cannot recurse without end.
void collectMeshes(const aiScene& scene, const aiNode* node, const aiMatrix4x4& above,
                   std::vector<PlacedMesh>& out, int depth = 0) {
  if (!node || depth > 256) return;
  aiMatrix4x4 here = above * node->mTransformation;
  for (unsigned i = 0; i < node->mNumMeshes; ++i)
    if (node->mMeshes[i] < scene.mNumMeshes && scene.mMeshes[node->mMeshes[i]])
      out.push_back({scene.mMeshes[node->mMeshes[i]], here});
  for (unsigned i = 0; i < node->mNumChildren; ++i) collectMeshes(scene, node->mChildren[i], here, out, depth + 1);
}

}  // namespace

bool isImportedMeshName(const char* name) {
  const std::string ext = lowerExtension(name);
  // The own formats are told apart before the import library is asked (and
  // loaded).
  if (ext.empty() || ext == "m" || ext == "obj") return false;
  return knownExtensions().count(ext) > 0;
}

const char* meshFilePattern() {
  return "*.{m,obj,ply,stl,off,dae,gltf,glb,3ds,fbx,x,lwo,ac,ase,ms3d,3mf,dxf,smd,nff,x3d}";
}

namespace {

// What the child process hands back: the joined vertices (position and
// colour, six floats each) and every face as its corner count and its vertex
// indices (-1 for a corner index the file gave out of range).
struct ImportedGeometry {
  bool read = false;
  bool anyColour = false;
  std::string error;
  std::vector<float> vertices;
  std::vector<std::int32_t> faces;
  std::size_t faceCount = 0;
};

// Runs the import library on name and joins the corners of every mesh.
ImportedGeometry readGeometry(const char* name, const Rgb& meshColor) {
  ImportedGeometry g;
  const ImportLibrary& library = importLibrary();
  if (!library.loaded()) {
    g.error = library.error;
    return g;
  }
  // Released on every way out.
  std::unique_ptr<const aiScene, decltype(library.releaseImport)> imported(library.importFile(name, 0),
                                                                           library.releaseImport);
  const aiScene* scene = imported.get();
  if (!scene || !scene->mRootNode) {
    const char* why = library.errorString();
    g.error = why && *why ? why : "the importer read nothing";
    return g;
  }
  g.read = true;

  std::vector<PlacedMesh> placed;
  collectMeshes(*scene, scene->mRootNode, aiMatrix4x4(), placed);
  std::size_t corners = 0;
  for (const PlacedMesh& pm : placed) {
    corners += pm.mesh->mNumVertices;
    g.anyColour = g.anyColour || pm.mesh->mColors[0];
  }

  // First the vertices of every mesh (joined), then the faces on them.
  CornerJoiner joiner(corners);
  std::vector<std::vector<int>> vertexOf(placed.size());
  // A mesh without colours beside one with them gives its vertices meshColor.
  const aiColor4D noColour = g.anyColour ? aiColor4D(float(meshColor.r), float(meshColor.g), float(meshColor.b), 1)
                                         : aiColor4D(0, 0, 0, 1);
  for (std::size_t m = 0; m < placed.size(); ++m) {
    const aiMesh* am = placed[m].mesh;
    if (!am->mVertices) continue;
    vertexOf[m].resize(am->mNumVertices);
    const bool identity = placed[m].transform.IsIdentity();
    for (unsigned i = 0; i < am->mNumVertices; ++i) {
      const aiVector3D p = identity ? am->mVertices[i] : placed[m].transform * am->mVertices[i];
      vertexOf[m][i] = joiner.find(p, am->mColors[0] ? am->mColors[0][i] : noColour);
    }
  }
  g.vertices.reserve(joiner.count() * 6);
  for (std::size_t i = 0; i < joiner.count(); ++i) {
    const Point3 p = joiner.position(i);
    const Rgb c = joiner.colour(i);
    for (double x : {p.x, p.y, p.z, c.r, c.g, c.b}) g.vertices.push_back(float(x));
  }
  for (std::size_t m = 0; m < placed.size(); ++m) {
    const aiMesh* am = placed[m].mesh;
    if (!am->mFaces) continue;
    const std::vector<int>& ids = vertexOf[m];
    for (unsigned f = 0; f < am->mNumFaces; ++f) {
      const aiFace& face = am->mFaces[f];
      if (face.mNumIndices < 3) continue;  // points and lines are not faces
      g.faces.push_back(std::int32_t(face.mNumIndices));
      for (unsigned k = 0; k < face.mNumIndices; ++k)
        g.faces.push_back(face.mIndices[k] < ids.size() ? ids[face.mIndices[k]] : -1);
      g.faceCount++;
    }
  }
  return g;
}

template <typename T>
void put(std::string& out, const T& value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <typename T>
void putArray(std::string& out, const std::vector<T>& values) {
  put(out, std::uint64_t(values.size()));
  if (!values.empty()) out.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
}

std::string serialize(const ImportedGeometry& g) {
  std::string out;
  put(out, std::uint8_t(g.read));
  put(out, std::uint8_t(g.anyColour));
  put(out, std::uint64_t(g.faceCount));
  put(out, std::uint64_t(g.error.size()));
  out += g.error;
  putArray(out, g.vertices);
  putArray(out, g.faces);
  return out;
}

// Reads what serialize wrote; false when the bytes are cut short.
class Unpacker {
 public:
  explicit Unpacker(const std::string& bytes) : p_(bytes.data()), left_(bytes.size()) {}
  template <typename T>
  bool get(T& value) {
    if (left_ < sizeof value) return false;
    std::memcpy(&value, p_, sizeof value);
    p_ += sizeof value;
    left_ -= sizeof value;
    return true;
  }
  bool getBytes(std::size_t n, std::string& s) {
    if (left_ < n) return false;
    s.assign(p_, n);
    p_ += n;
    left_ -= n;
    return true;
  }
  template <typename T>
  bool getArray(std::vector<T>& values) {
    std::uint64_t n = 0;
    if (!get(n) || n > left_ / sizeof(T)) return false;
    values.resize(std::size_t(n));
    if (n > 0) std::memcpy(values.data(), p_, std::size_t(n) * sizeof(T));
    p_ += n * sizeof(T);
    left_ -= std::size_t(n) * sizeof(T);
    return true;
  }

 private:
  const char* p_;
  std::size_t left_;
};

bool deserialize(const std::string& bytes, ImportedGeometry& g) {
  Unpacker in(bytes);
  std::uint8_t read = 0, anyColour = 0;
  std::uint64_t faceCount = 0, errorSize = 0;
  if (!in.get(read) || !in.get(anyColour) || !in.get(faceCount) || !in.get(errorSize)) return false;
  if (!in.getBytes(std::size_t(std::min<std::uint64_t>(errorSize, bytes.size())), g.error)) return false;
  g.read = read != 0;
  g.anyColour = anyColour != 0;
  g.faceCount = std::size_t(faceCount);
  return in.getArray(g.vertices) && in.getArray(g.faces) && g.vertices.size() % 6 == 0;
}

// How much address space the child may take: the import library holds a few
// copies of the file's data, so a generous multiple of the file's size.
std::size_t memoryLimitFor(const char* name) {
  struct stat info;
  const std::size_t size = stat(name, &info) == 0 ? std::size_t(info.st_size) : 0;
  return (std::size_t(2) << 30) + 256 * size;
}

}  // namespace

MeshImportReport importMesh(const char* name, ViewerMesh& mesh, const std::function<void(double)>& progress) {
  MeshImportReport report;
  mesh.clearMesh();

  // The library runs in a child process: some malformed files make it crash,
  // corrupt its heap or exhaust memory, which must not take the viewer along.
  // The checks of what it is known to fail on read the file there too.
  std::string bytes;
  const Rgb meshColor = mesh.meshColor;
  auto produce = [name, meshColor](std::string& out) {
    const std::string ext = lowerExtension(name);
    ImportedGeometry refused;
    if ((ext == "ply" && !plyReadable(name, refused.error)) || (ext == "off" && !offReadable(name, refused.error)) ||
        (ext == "stl" && !withoutWideTextMark(name, refused.error)))
      out = serialize(refused);
    else
      out = serialize(readGeometry(name, meshColor));
  };
  ImportedGeometry g;
  if (!runIsolated(produce, memoryLimitFor(name), bytes, report.error)) return report;
  if (!deserialize(bytes, g)) {
    report.error = "the reader handed back incomplete data";
    return report;
  }
  if (!g.read) {
    report.error = g.error;
    return report;
  }
  report.read = true;

  const std::size_t vertexCount = g.vertices.size() / 6;
  std::vector<Vertex*> vertices(vertexCount);
  for (std::size_t i = 0; i < vertexCount; ++i) {
    const float* k = &g.vertices[6 * i];
    Vertex* v = mesh.createVertex(int(i) + 1);
    mesh.setPoint(v, Point3(k[0], k[1], k[2]));
    v->color = g.anyColour ? Rgb(k[3], k[4], k[5]) : mesh.meshColor;
    vertices[i] = v;
  }

  std::size_t done = 0;
  Array<Vertex*> ring;
  for (std::size_t at = 0; at < g.faces.size();) {
    if (progress && ++done % 65536 == 0) progress(double(done) / double(std::max<std::size_t>(g.faceCount, 1)));
    const std::int32_t n = g.faces[at++];
    if (n < 3 || std::size_t(n) > g.faces.size() - at) {
      report.refusedFaces++;
      break;  // a damaged list: nothing after it can be trusted
    }
    ring.clear();
    bool inRange = true;
    for (std::int32_t k = 0; k < n; ++k) {
      const std::int32_t id = g.faces[at + std::size_t(k)];
      if (id < 0 || std::size_t(id) >= vertexCount)
        inRange = false;
      else if (inRange)
        ring.push(vertices[std::size_t(id)]);
    }
    at += std::size_t(n);
    if (inRange && mesh.legalCreateFace(ring))
      mesh.createFace(ring);
    else
      report.refusedFaces++;
  }
  mesh.updateNormals();
  mesh.normalsStale = true;
  if (progress) progress(1);
  return report;
}

MeshImportReport importMeshReporting(const char* name, ViewerMesh& mesh,
                                     const std::function<void(double)>& progress) {
  MeshImportReport report = importMesh(name, mesh, progress);
  if (!report.read) {
    std::cerr << "Cannot read " << name << ": " << report.error << '\n';
    return report;
  }
  if (report.refusedFaces > 0)
    std::cerr << name << ": " << report.refusedFaces
              << (report.refusedFaces == 1 ? " face" : " faces")
              << " skipped (a side used twice or a corner repeated)\n";
  return report;
}

#include "io/ImportPreChecks.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

#include "io/MeshFileNames.h"
#include "io/ModelReferences.h"

namespace {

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

}  // namespace

bool checkImportable(const char* name, std::string& error) {
  if (!referencesStayInFolder(name, error)) return false;
  const std::string ext = lowerExtension(name);
  if (ext == "ply") return plyReadable(name, error);
  // OFF is read by the own reader, as bytes, which text in a wide encoding is not.
  if (ext == "off") return withoutWideTextMark(name, error, true);
  if (ext == "stl") return withoutWideTextMark(name, error);
  return true;
}

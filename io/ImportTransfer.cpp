/*
 * Flattens an ImportedGeometry into one byte string and back, and works out the address space
 * limit for the import. serializeGeometry writes fixed-width scalars, the error text and the two
 * arrays, each part of variable length behind its 64-bit size. deserializeGeometry takes them out
 * in the same order through an Unpacker, which tracks the position and the bytes left. The values
 * are raw memory without tags, so both functions must change together.
 */
#include "io/ImportTransfer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace {

template <typename T>
void put(std::string& out, const T& value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <typename T>
void putArray(std::string& out, const std::vector<T>& values) {
  put(out, std::uint64_t(values.size()));
  if (!values.empty()) out.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
}

// Reads the values and arrays that put and putArray wrote; false when the
// bytes are cut short.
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
    // Dividing keeps a huge n from overflowing a product or making resize allocate more than the
    // input holds: with 20 bytes left, doubles are refused from n = 3 on.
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

}  // namespace

std::string serializeGeometry(const ImportedGeometry& g) {
  std::string out;
  put(out, std::uint8_t(g.read));
  put(out, std::uint8_t(g.anyColour));
  put(out, std::uint64_t(g.faceCount));
  put(out, std::uint64_t(g.unreadFaces));
  put(out, std::uint64_t(g.error.size()));
  out += g.error;
  putArray(out, g.vertices);
  putArray(out, g.faces);
  return out;
}

bool deserializeGeometry(const std::string& bytes, ImportedGeometry& g) {
  Unpacker in(bytes);
  std::uint8_t read = 0, anyColour = 0;
  std::uint64_t faceCount = 0, unreadFaces = 0, errorSize = 0;
  if (!in.get(read) || !in.get(anyColour) || !in.get(faceCount) || !in.get(unreadFaces) || !in.get(errorSize))
    return false;
  // A size beyond the bytes left still fails in getBytes; the clamp only keeps the cast to size_t
  // from wrapping.
  if (!in.getBytes(std::size_t(std::min<std::uint64_t>(errorSize, bytes.size())), g.error)) return false;
  g.read = read != 0;
  g.anyColour = anyColour != 0;
  g.faceCount = std::size_t(faceCount);
  g.unreadFaces = std::size_t(unreadFaces);
  // Six numbers make a vertex, so a remainder is refused. After false, g may be partly filled.
  return in.getArray(g.vertices) && in.getArray(g.faces) && g.vertices.size() % 6 == 0;
}

std::size_t importMemoryLimit(const char* name) {
  struct stat info;
  const std::size_t size = stat(name, &info) == 0 ? std::size_t(info.st_size) : 0;
  // A file of 1 MiB gets 2 GiB + 256 MiB; one that stat cannot find counts as size 0.
  return (std::size_t(2) << 30) + 256 * size;
}

#pragma once
// Joining the corners the import library hands over into shared vertices, so
// that a format of separate triangles gives one connected mesh.

#include <assimp/color4.h>
#include <assimp/vector3.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "geometry/Rgb.h"
#include "geometry/Vectors.h"

// Joins corners into vertices: an open-addressing table of the vertices made
// so far, keyed on the exact bits of the placed position and of the colour
// (single precision, as the importer holds them). The importer's own joining
// compares every attribute (STL's face normals would keep its triangles apart)
// and costs several times more.
class CornerJoiner {
 public:
  // A table sized for a file of that many corners.
  explicit CornerJoiner(std::size_t corners);

  // The index of the vertex at p with colour c, made when it is new. Runs
  // once per corner, so it stays inline.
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

  // Doubles the table, which find keeps at most half full.
  void grow();

  std::vector<int> slots_;
  std::vector<Key> keys_;
};

#pragma once
// A small .m mesh written twice: with ids 1, 2, 3, ... and with the same
// records under large ids (from 2^23 - 1, past 2^24, up to 2^31 - 2, the
// largest the reader takes), in the same order. Anything that reads, draws,
// picks or writes the two differently depends on the size of the ids.
//
// The mesh is an n x n grid of vertices over [-0.8, 0.8]^2 with a bump in z,
// so that its normals differ from vertex to vertex; every quad is split into
// two triangles but the first, kept whole. With colours, a header gives each
// vertex its own colour (the header's colours go to the vertices in id order).

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

class LargeIdGrid {
 public:
  explicit LargeIdGrid(int n = 5) : n_(n) {}

  int vertexCount() const { return n_ * n_; }
  int faceCount() const { return 2 * (n_ - 1) * (n_ - 1) - 1; }

  // The large id standing for small id k (from 1) of count records:
  // 2^23 - 1, 2^23, 2^23 + 1, 2^24 - 1, 2^24, 2^24 + 1, then even steps up
  // to 2^31 - 3, 2^31 - 2 for the last two.
  static int largeId(int k, int count) {
    static const int kFirst[] = {(1 << 23) - 1, 1 << 23, (1 << 23) + 1, (1 << 24) - 1, 1 << 24, (1 << 24) + 1};
    const int i = k - 1;
    if (i < 6) return kFirst[i];
    if (i >= count - 2) return 2147483646 - (count - 1 - i);
    const long step = (2147483645L - kFirst[5]) / (count - 6);
    return int(kFirst[5] + (i - 5) * step);
  }
  int largeVertexId(int k) const { return largeId(k, vertexCount()); }
  int largeFaceId(int k) const { return largeId(k, faceCount()); }

  // The mesh as .m text, with small or large ids, with or without colours.
  std::string text(bool large, bool coloured) const {
    std::ostringstream s;
    s.precision(17);
    if (coloured) {
      s << "Colors " << vertexCount() << '\n';
      for (int k = 1; k <= vertexCount(); ++k)
        s << 0.2 + 0.6 * x(k) * x(k) << ' ' << 0.3 + 0.5 * std::fabs(y(k)) << ' ' << 0.9 - 0.1 * (k % 7) << '\n';
      s << "Color 0.8 0.2 0.5 end\n";
    }
    const auto vid = [&](int k) { return large ? largeVertexId(k) : k; };
    for (int k = 1; k <= vertexCount(); ++k)
      s << "Vertex " << vid(k) << ' ' << x(k) << ' ' << y(k) << ' ' << 0.3 * std::cos(2 * x(k)) * std::cos(2 * y(k))
        << '\n';
    for (int f = 1; f <= faceCount(); ++f) {
      s << "Face " << (large ? largeFaceId(f) : f);
      for (int k : ring(f)) s << ' ' << vid(k);
      s << '\n';
    }
    return s.str();
  }

  // The small vertex ids of face f (from 1), counter-clockwise seen from +z.
  std::vector<int> ring(int f) const {
    const int quad = f == 1 ? 0 : (f) / 2;  // face 1 is quad 0 whole; then two a quad
    const int i = quad % (n_ - 1), j = quad / (n_ - 1);
    const int a = j * n_ + i + 1, b = a + 1, c = a + n_ + 1, d = a + n_;
    if (f == 1) return {a, b, c, d};
    return f % 2 == 0 ? std::vector<int>{a, b, c} : std::vector<int>{a, c, d};
  }

  // The position of small vertex k in the plane.
  double x(int k) const { return -0.8 + 1.6 * ((k - 1) % n_) / (n_ - 1); }
  double y(int k) const { return -0.8 + 1.6 * ((k - 1) / n_) / (n_ - 1); }

 private:
  int n_;
};

// bigmesh_torus TRIANGLES FILE: writes a torus of at least TRIANGLES triangles
// (rings x segments quads, each split in two) as a .m file and prints the
// triangle and vertex counts it wrote, "triangles: T" and "vertices: V".
// The lines are formatted in blocks on every core and written in order, so
// that a 50 M-triangle file takes seconds, not minutes.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Torus {
  long rings = 0, segments = 0;
  long vertices() const { return rings * segments; }
  long triangles() const { return 2 * rings * segments; }
};

// Segments about four times the rings, so the quads are near square on a
// torus whose tube is a quarter of its ring.
Torus torusOf(long triangles) {
  Torus t;
  t.rings = std::max(3L, long(std::sqrt(double(triangles) / 8)));
  t.segments = std::max(3L, (triangles / 2 + t.rings - 1) / t.rings);
  return t;
}

char* put(char* p, const char* word) {
  const std::size_t n = std::strlen(word);
  std::memcpy(p, word, n);
  return p + n;
}

char* put(char* p, long value) { return std::to_chars(p, p + 24, value).ptr; }

// Single precision is plenty for a picture and keeps the numbers short.
char* put(char* p, float value) { return std::to_chars(p, p + 32, value).ptr; }

// Line k of the file: the vertices first, then two faces per quad.
char* formatLine(char* p, const Torus& t, long k) {
  const double pi = std::acos(-1.0);
  if (k < t.vertices()) {
    const long i = k / t.segments, j = k % t.segments;
    const double u = 2 * pi * double(i) / double(t.rings), v = 2 * pi * double(j) / double(t.segments);
    const double rad = 1 + 0.25 * std::cos(v);
    p = put(put(p, "Vertex "), k + 1);
    p = put(put(p, "  "), float(rad * std::cos(u)));
    p = put(put(p, " "), float(rad * std::sin(u)));
    p = put(put(p, " "), float(0.25 * std::sin(v)));
    return put(p, "\n");
  }
  const long face = k - t.vertices(), quad = face / 2;
  const long i = quad / t.segments, j = quad % t.segments;
  const long i1 = (i + 1) % t.rings, j1 = (j + 1) % t.segments;
  const long a = i * t.segments + j + 1, b = i1 * t.segments + j + 1;
  const long c = i1 * t.segments + j1 + 1, d = i * t.segments + j1 + 1;
  p = put(put(p, "Face "), face + 1);
  if (face % 2 == 0)
    p = put(put(put(put(put(put(p, "  "), a), " "), b), " "), c);
  else
    p = put(put(put(put(put(put(p, "  "), a), " "), c), " "), d);
  return put(p, "\n");
}

constexpr long kLinesPerBlock = 1 << 16;
constexpr std::size_t kLongestLine = 128;

}  // namespace

int main(int argc, char** argv) {
  char* end = nullptr;
  const long asked = argc == 3 ? std::strtol(argv[1], &end, 10) : 0;
  // Ids stay below 2^31 - 1, the largest the reader takes.
  if (argc != 3 || *end != '\0' || asked < 18 || asked > 2000000000L) {
    std::fprintf(stderr, "usage: bigmesh_torus TRIANGLES FILE (TRIANGLES from 18 to 2000000000)\n");
    return 2;
  }
  const Torus t = torusOf(asked);
  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out) {
    std::perror(argv[2]);
    return 1;
  }
  const long lines = t.vertices() + t.triangles();
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::vector<char>> blocks(threads, std::vector<char>(kLinesPerBlock * kLongestLine));
  std::vector<std::size_t> sizes(threads);
  bool ok = true;
  // Each round formats `threads` consecutive blocks side by side, then writes them in order.
  for (long first = 0; first < lines && ok; first += long(threads) * kLinesPerBlock) {
    std::vector<std::thread> workers;
    for (unsigned b = 0; b < threads; ++b)
      workers.emplace_back([&, b] {
        const long begin = std::min(lines, first + long(b) * kLinesPerBlock);
        const long stop = std::min(lines, begin + kLinesPerBlock);
        char* p = blocks[b].data();
        for (long k = begin; k < stop; ++k) p = formatLine(p, t, k);
        sizes[b] = std::size_t(p - blocks[b].data());
      });
    for (std::thread& w : workers) w.join();
    for (unsigned b = 0; b < threads && ok; ++b) ok = std::fwrite(blocks[b].data(), 1, sizes[b], out) == sizes[b];
  }
  ok = std::fclose(out) == 0 && ok;
  if (!ok) {
    std::fprintf(stderr, "bigmesh_torus: could not write %s\n", argv[2]);
    return 1;
  }
  std::printf("triangles: %ld\nvertices: %ld\n", t.triangles(), t.vertices());
  return 0;
}

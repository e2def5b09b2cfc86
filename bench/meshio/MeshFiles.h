#pragma once
// Large .m and OBJ files written to /tmp for the loading benchmarks, the
// floor of loading them (their numbers parsed into flat arrays), and the
// process's heap use for measuring what a loaded mesh costs.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline std::string benchFileName(const char* what, const char* extension = ".m") {
  return "/tmp/meshio_bench_" + std::string(what) + "_" + std::to_string(long(getpid())) + extension;
}

// A torus of rings x segments quads, each split into two triangles: valence-6
// vertices, 2 * rings * segments triangles; as .m records or (obj) as OBJ
// "v" and "f" lines.
inline std::string writeTorusFile(int rings, int segments, bool obj = false) {
  std::string name = benchFileName(("torus" + std::to_string(2L * rings * segments)).c_str(), obj ? ".obj" : ".m");
  FILE* f = std::fopen(name.c_str(), "w");
  const double pi = std::acos(-1.0);
  for (int i = 0; i < rings; i++) {
    for (int j = 0; j < segments; j++) {
      double u = 2 * pi * i / rings, v = 2 * pi * j / segments;
      double rad = 1 + 0.3 * std::cos(v);
      if (obj)
        std::fprintf(f, "v %g %g %g\n", rad * std::cos(u), rad * std::sin(u), 0.3 * std::sin(v));
      else
        std::fprintf(f, "Vertex %d  %g %g %g\n", i * segments + j + 1, rad * std::cos(u), rad * std::sin(u),
                     0.3 * std::sin(v));
    }
  }
  int face = 1;
  for (int i = 0; i < rings; i++) {
    for (int j = 0; j < segments; j++) {
      int i1 = (i + 1) % rings, j1 = (j + 1) % segments;
      int a = i * segments + j + 1, b = i1 * segments + j + 1;
      int c = i1 * segments + j1 + 1, d = i * segments + j1 + 1;
      if (obj) {
        std::fprintf(f, "f %d %d %d\nf %d %d %d\n", a, b, c, a, c, d);
      } else {
        std::fprintf(f, "Face %d  %d %d %d\n", face++, a, b, c);
        std::fprintf(f, "Face %d  %d %d %d\n", face++, a, c, d);
      }
    }
  }
  std::fclose(f);
  return name;
}

// The floor of loading a torus file: read whole and parsed into flat arrays
// (ids, three doubles per vertex, three ids per face) with std::from_chars,
// no mesh built. Returns the number of faces.
inline std::size_t flatParseTorusFile(const std::string& name) {
  std::ifstream is(name, std::ios::in | std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(is)), std::istreambuf_iterator<char>());
  std::vector<double> points;
  std::vector<int> ids, corners;
  const char* p = text.data();
  const char* end = p + text.size();
  auto skipBlanks = [&] {
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
  };
  while (p < end) {
    const bool vertex = *p == 'V' || *p == 'v';
    const bool numbered = *p == 'V' || *p == 'F';  // .m records; OBJ lines have no id
    while (p < end && *p != ' ') ++p;  // the keyword
    if (numbered) {
      int id = 0;
      skipBlanks();
      p = std::from_chars(p, end, id).ptr;
      ids.push_back(id);
    }
    for (int k = 0; k < 3; ++k) {
      skipBlanks();
      if (vertex) {
        double d = 0;
        p = std::from_chars(p, end, d).ptr;
        points.push_back(d);
      } else {
        int c = 0;
        p = std::from_chars(p, end, c).ptr;
        corners.push_back(c);
      }
    }
    while (p < end && *p != '\n') ++p;
    ++p;
  }
  benchmark::DoNotOptimize(points.data());
  benchmark::DoNotOptimize(ids.data());
  benchmark::DoNotOptimize(corners.data());
  return corners.size() / 3;
}

// A closed fan of n triangles around vertex 1 (a disc whose rim has n
// vertices): vertex 1 has valence n.
inline std::string writeFanFile(int n) {
  std::string name = benchFileName(("fan" + std::to_string(n)).c_str());
  FILE* f = std::fopen(name.c_str(), "w");
  const double pi = std::acos(-1.0);
  std::fprintf(f, "Vertex 1  0 0 0\n");
  for (int i = 0; i < n; i++)
    std::fprintf(f, "Vertex %d  %g %g 0\n", i + 2, std::cos(2 * pi * i / n), std::sin(2 * pi * i / n));
  for (int i = 0; i < n; i++) std::fprintf(f, "Face %d  1 %d %d\n", i + 1, i + 2, (i + 1) % n + 2);
  std::fclose(f);
  return name;
}

// Bytes the heap has handed out and not taken back.
inline double heapInUse() {
  struct mallinfo2 mi = mallinfo2();
  return double(mi.uordblks) + double(mi.hblkhd);
}

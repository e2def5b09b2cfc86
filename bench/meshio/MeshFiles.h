#pragma once
// Large .m files written to /tmp for the loading benchmarks, and the
// process's heap use for measuring what a loaded mesh costs.

#include <malloc.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>

inline std::string benchFileName(const char* what) {
  return "/tmp/meshio_bench_" + std::string(what) + "_" + std::to_string(long(getpid())) + ".m";
}

// A torus of rings x segments quads, each split into two triangles: valence-6
// vertices, 2 * rings * segments triangles.
inline std::string writeTorusFile(int rings, int segments) {
  std::string name = benchFileName(("torus" + std::to_string(2L * rings * segments)).c_str());
  FILE* f = std::fopen(name.c_str(), "w");
  const double pi = std::acos(-1.0);
  for (int i = 0; i < rings; i++) {
    for (int j = 0; j < segments; j++) {
      double u = 2 * pi * i / rings, v = 2 * pi * j / segments;
      double rad = 1 + 0.3 * std::cos(v);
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
      std::fprintf(f, "Face %d  %d %d %d\n", face++, a, b, c);
      std::fprintf(f, "Face %d  %d %d %d\n", face++, a, c, d);
    }
  }
  std::fclose(f);
  return name;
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

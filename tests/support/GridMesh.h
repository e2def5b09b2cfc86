/*
 * Builds the whole text in memory, vertices row by row and then two triangles for each grid cell,
 * and writes it to the named file in one go, replacing what was there.
 */
#pragma once
// A large mesh for the tests of long reads and short memory: an n x n grid
// of vertices and its 2 (n-1)^2 triangles, as .m, OBJ or ascii PLY.

#include <cstdio>
#include <fstream>
#include <string>

enum class GridFormat { m, obj, ply };

inline void writeGridMesh(const std::string& name, int n, GridFormat format = GridFormat::m) {
  std::string text;
  char line[128];
  if (format == GridFormat::ply)
    text = "ply\nformat ascii 1.0\nelement vertex " + std::to_string(n * n) +
           "\nproperty float x\nproperty float y\nproperty float z\nelement face " +
           std::to_string(2 * (n - 1) * (n - 1)) + "\nproperty list uchar int vertex_indices\nend_header\n";
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      if (format == GridFormat::m)
        std::snprintf(line, sizeof line, "Vertex %d %d %d 0\n", j * n + i + 1, i, j);
      else
        std::snprintf(line, sizeof line, format == GridFormat::obj ? "v %d %d 0\n" : "%d %d 0\n", i, j);
      text += line;
    }
  // Counts are int: 2 (n-1)^2 fits up to n = 32768. Only .m prints the face number, from 1.
  int face = 1;
  // PLY counts vertices from 0, the other two from 1: with n = 3 the first cell's a, b, c, d are
  // 0, 1, 4, 3 in PLY and 1, 2, 5, 4 otherwise.
  const int base = format == GridFormat::ply ? 0 : 1;
  for (int j = 0; j + 1 < n; ++j)
    for (int i = 0; i + 1 < n; ++i) {
      const int a = j * n + i + base;
      const int b = a + 1, c = a + n + 1, d = a + n;
      if (format == GridFormat::m)
        std::snprintf(line, sizeof line, "Face %d %d %d %d\nFace %d %d %d %d\n", face, a, b, c, face + 1, a, c, d);
      else if (format == GridFormat::obj)
        std::snprintf(line, sizeof line, "f %d %d %d\nf %d %d %d\n", a, b, c, a, c, d);
      else
        std::snprintf(line, sizeof line, "3 %d %d %d\n3 %d %d %d\n", a, b, c, a, c, d);
      face += 2;
      text += line;
    }
  std::ofstream(name, std::ios::binary) << text;
}

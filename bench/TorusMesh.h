#pragma once
// The benchmarks' large mesh: a torus of rings x segments quads, each split
// into two triangles, so 2 * rings * segments triangles with valence-6
// vertices. Vertices get a colour and a normal, faces their normal.

#include <cmath>

#include "utils/Mesh_Array.h"
#include "utils/Mesh_Mesh.h"

inline void buildTorus(Mesh& mesh, int rings, int segments) {
  const double pi = 3.14159265358979323846, big = 0.6, small = 0.25;
  Array<Vertex*> grid;
  for (int i = 0; i < rings; ++i) {
    for (int j = 0; j < segments; ++j) {
      const double a = 2 * pi * i / rings, b = 2 * pi * j / segments;
      Vertex* v = mesh.createVertex();
      v->normal = Vector3(std::cos(a) * std::cos(b), std::sin(a) * std::cos(b), std::sin(b));
      v->point = Point3(std::cos(a) * big, std::sin(a) * big, 0) + small * v->normal;
      v->color = Rgb(0.5 + 0.5 * v->normal.x, 0.5, 0.5 + 0.5 * v->normal.z);
      grid.push(v);
    }
  }
  auto at = [&](int i, int j) { return grid[(i % rings) * segments + (j % segments)]; };
  Array<Vertex*> ring;
  for (int i = 0; i < rings; ++i) {
    for (int j = 0; j < segments; ++j) {
      for (int t = 0; t < 2; ++t) {
        ring.clear();
        ring.push(at(i, j));
        ring.push(t == 0 ? at(i + 1, j) : at(i + 1, j + 1));
        ring.push(t == 0 ? at(i + 1, j + 1) : at(i, j + 1));
        Face* f = mesh.createFace(ring);
        f->normal = normalize(cross(f->herep->vert->point - f->herep->next->vert->point,
                                    f->herep->next->next->vert->point - f->herep->next->vert->point));
      }
    }
  }
}

#pragma once
// Small builders and readers for mesh tests: faces from vertex ids (creating
// missing vertices), rings as id lists, and generated meshes.

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "utils/Mesh_Mesh.h"

// Elements in use in each pool of the mesh records, lists and maps.
inline std::vector<int> recordPoolsInUse() {
  std::vector<int> n;
  for (const Pool* p : {&Vertex::pool, &Face::pool, &Edge::pool, &HEdge::pool, &BStackBase::nodePool,
                        &BMapBase::nodePool})
    n.push_back(p->numAllocated() - p->numFree());
  return n;
}

inline Vertex* vertexOf(Mesh& m, int id) {
  Vertex* v = m.idvertex(id);
  return v ? v : m.createVertex(id);
}

inline Array<Vertex*> ringOfIds(Mesh& m, const std::vector<int>& ids) {
  Array<Vertex*> va;
  for (int id : ids) va.push(vertexOf(m, id));
  return va;
}

// Face with the next free id on vertices with these ids.
inline Face* addFace(Mesh& m, std::initializer_list<int> ids) {
  return m.createFace(ringOfIds(m, std::vector<int>(ids)));
}

inline std::vector<int> ringIds(const Mesh& m, const Face* f) {
  std::vector<int> ids;
  for (Vertex* v : m.vertices(f)) ids.push_back(v->id);
  return ids;
}

// The ring rotated to start at its smallest id, so cyclic equals compare equal.
inline std::vector<int> cyclic(std::vector<int> ids) {
  std::rotate(ids.begin(), std::min_element(ids.begin(), ids.end()), ids.end());
  return ids;
}

// Every face ring (rotated to its smallest id), sorted: the mesh's shape.
inline std::vector<std::vector<int>> allRings(const Mesh& m) {
  std::vector<std::vector<int>> rings;
  for (Face* f : m.faces()) rings.push_back(cyclic(ringIds(m, f)));
  std::sort(rings.begin(), rings.end());
  return rings;
}

inline Edge* edgeOf(Mesh& m, int a, int b) { return m.queryEdge(m.idvertex(a), m.idvertex(b)); }

// Closed octahedron: vertices 1..6 (1 and 6 the poles), 8 triangles.
inline void buildOctahedron(Mesh& m) {
  const int faces[8][3] = {{1, 2, 3}, {1, 3, 4}, {1, 4, 5}, {1, 5, 2},
                           {6, 3, 2}, {6, 4, 3}, {6, 5, 4}, {6, 2, 5}};
  for (const auto& f : faces) addFace(m, {f[0], f[1], f[2]});
}

// Open n x n grid of quads split into triangles; vertex ids 1..(n+1)^2.
inline void buildGrid(Mesh& m, int n) {
  auto id = [n](int i, int j) { return 1 + i + j * (n + 1); };
  for (int j = 0; j < n; j++)
    for (int i = 0; i < n; i++) {
      addFace(m, {id(i, j), id(i + 1, j), id(i + 1, j + 1)});
      addFace(m, {id(i, j), id(i + 1, j + 1), id(i, j + 1)});
    }
}

// ViewerMesh: loading, normals, bounding box, snapping and transforming.

#include "utils/Mesh_ViewerMesh.h"

#include <atomic>
#include <cmath>
#include <istream>

#include "geometry/Box3.h"
#include "utils/Mesh_ParallelChunks.h"
#include "utils/Mesh_MeshHeader.h"
#include "utils/Mesh_ReadStop.h"

ViewerMesh::~ViewerMesh() { clearMesh(); }

void ViewerMesh::load(std::istream& is) {
  clearMesh();
  MeshHeader header;
  readMeshHeader(is, header, meshColor);
  if (header.kind == MeshHeader::Kind::colours)
    read(is);
  else
    read(is, header.start, header.startLength);
  if (readStop() != ReadStop::none) return;  // stopped part-way: the caller frees it
  if (header.kind == MeshHeader::Kind::pmeshLite) renumber();
  if (header.kind == MeshHeader::Kind::colours) {
    // Vertices past the end of the list keep their colour.
    int j = 0;
    for (Vertex* v : orderedVertices()) {
      if (j >= header.colours.num()) break;
      v->color = header.colours[j++];
    }
  } else {
    for (Vertex* v : vertices()) v->color = meshColor;
  }
  updateNormals();
  normalsStale = true;
  touch();
}

// The ordered walks also give their warn-once reports for ids from 2^23 on.
void ViewerMesh::updateNormals() {
  meshiter::OrderedWalk<Face> fa = orderedFaces();
  meshiter::OrderedWalk<Vertex> va = orderedVertices();
  computeNormals(va.array(), fa.array());
}

void ViewerMesh::computeNormals(const Array<Vertex*>& va, const Array<Face*>& fa) {
  // Normals that come out as they were leave the generation alone, so that
  // drawing recorded with them stays valid.
  // Each face and then each vertex is done on its own, so a large mesh is
  // split among threads; every sum runs in the same order as on one thread.
  constexpr std::size_t kMinPerChunk = 50000;
  std::atomic<bool> changed{false};
  runChunks(std::size_t(fa.num()), chunksFor(std::size_t(fa.num()), kMinPerChunk, fillingThreads()),
            [&](std::size_t, std::size_t begin, std::size_t end) {
              bool any = false;
              for (std::size_t i = begin; i < end; i++) {
                Face* f = fa[int(i)];
                HEdge* h = f->herep;
                const Point3& a = h->vert->point;
                const Point3& b = h->next->vert->point;
                const Point3& c = h->next->next->vert->point;
                const Vector3 n = normalize(cross(c - b, a - b));
                any = any || !(n == f->normal);
                f->normal = n;
              }
              if (any) changed = true;
            });
  runChunks(std::size_t(va.num()), chunksFor(std::size_t(va.num()), kMinPerChunk, fillingThreads()),
            [&](std::size_t, std::size_t begin, std::size_t end) {
              bool any = false;
              for (std::size_t i = begin; i < end; i++) {
                Vertex* v = va[int(i)];
                Vector3 sum(0, 0, 0);
                int n = 0;
                for (Face* f : faces(v)) {
                  sum += f->normal;
                  n++;
                }
                const Vector3 normal = n ? sum / n : sum;
                any = any || !(normal == v->normal);
                v->normal = normal;
              }
              if (any) changed = true;
            });
  normalsStale = false;
  if (changed) touch();
}

Array<Face*> ViewerMesh::facesAroundVertex(const Vertex* v) const {
  Array<Face*> fa;
  for (Face* f : faces(v)) fa.push(f);
  return fa;
}

Point3 ViewerMesh::boundingBox(Vector3& extent) const {
  Box3 box;
  for (Vertex* v : vertices()) box.add(v->point);
  Point3 centre;
  for (int a = 0; a < 3; a++) {
    extent[a] = box.hi[a] - box.lo[a];
    centre[a] = std::fabs(extent[a]) >= 1e-15 ? (box.lo[a] + box.hi[a]) / 2 : 0;
  }
  return centre;
}

void ViewerMesh::snapCoordinates(double fraction) {
  Array<Vertex*> va;
  for (Vertex* v : orderedVertices()) va.push(v);
  Vector3 extent;
  boundingBox(extent);
  for (int k = 0; k < va.num(); k++) {
    for (int a = 0; a < 3; a++) {
      double c = va[k]->point[a];
      double t = fraction * extent[a];
      for (int l = k + 1; l < va.num(); l++) {
        Point3 p = va[l]->point;
        if (!(std::fabs(p[a] - c) < t)) continue;
        p[a] = c;
        setPoint(va[l], p);
      }
    }
  }
  touch();
}

void ViewerMesh::removeFace(Face* f) {
  destroyFace(f);
  normalsStale = true;
  touch();
}

void ViewerMesh::removeVertex(Vertex* v) {
  destroyVertex(v);
  normalsStale = true;
  touch();
}

void ViewerMesh::removeEdgeFaces(Edge* e) {
  // Both faces are looked up before either is destroyed; f2 can be null.
  Face* f2 = face2(e);
  removeFace(face1(e));
  if (f2) removeFace(f2);
}

void ViewerMesh::removeFaces(const Array<Face*>& fa) {
  for (Face* f : fa) removeFace(f);
}

void ViewerMesh::removeVertices(const Array<Vertex*>& va) {
  for (Vertex* v : va) removeVertex(v);
}

// Without a record stream GMesh's slots 1 and 2 do only Mesh's work, so the
// records can go all at once.
void ViewerMesh::clearMesh() {
  touch();
  if (recordStream) {
    clear();
    return;
  }
  if (meshDebugLevel >= 1) validate();
  releaseRecords();
}

// Normals are rebuilt from the moved points rather than multiplied by m, so they also suit
// non-uniform scaling.
void ViewerMesh::transformMesh(const Matrix4& m) {
  transform(m);
  updateNormals();
}

void ViewerMesh::transform(const Matrix4& m) {
  for (Vertex* v : vertices()) setPoint(v, transformPoint(m, v->point));
  touch();
}

#pragma once
// ViewerMesh: the GMesh the scene holds for every loaded mesh, with its mesh
// colour, per-vertex colours, normals kept for drawing, and the whole-mesh
// operations of the viewer (loading with an optional header, normals,
// bounding box, snapping and transforming).

#include <cstdint>
#include <iosfwd>

#include "geometry/Matrices.h"
#include "geometry/Rgb.h"
#include "utils/Mesh_GMesh.h"

class ViewerMesh : public GMesh {
 public:
  ViewerMesh() = default;
  ~ViewerMesh() override;

  // Empties the mesh and reads one from is: a "PMeshLite" file (renumbered),
  // a file with a colour header, or plain mesh records; then the normals.
  void load(std::istream& is);
  // Normals of all faces and vertices, in increasing id order.
  void updateNormals();
  // Face normals of faces, then the vertex normals of vertices (the mean of
  // the normals of the faces around each); clears normalsStale.
  void computeNormals(const Array<Vertex*>& vertices, const Array<Face*>& faces);
  // The faces around v, in the order of the vertex's half-edge list.
  Array<Face*> facesAroundVertex(const Vertex* v) const;
  // Centre of the box around all vertices; extent gets its size per axis.
  // The centre is 0 on an axis where the extent is below 1e-15.
  Point3 boundingBox(Vector3& extent) const;

  virtual void snapCoordinates(double fraction);        // 17
  virtual void removeFace(Face* f);                     // 18: destroy, normals stale
  virtual void removeVertex(Vertex* v);                 // 19: destroy, normals stale
  virtual void removeEdgeFaces(Edge* e);                // 20: slot 18 on both faces of e
  virtual void removeFaces(const Array<Face*>& fa);     // 21
  virtual void removeVertices(const Array<Vertex*>& va);  // 22
  // 23: clear through these slots; without a record stream the records are
  // released at once (a class that overrides slot 1 or 2 overrides this too).
  virtual void clearMesh();
  virtual void transformMesh(const Matrix4& m);         // 24: transform, updateNormals

  // Every vertex position p becomes transformPoint(m, p).
  void transform(const Matrix4& m);

  // A number no other state of any mesh of the process had: it changes when
  // the mesh is loaded, cleared, transformed, edited through these slots or
  // gets new normals, so drawing recorded for one value may be replayed.
  // Code that changes points, normals or colours directly calls touch().
  std::uint64_t generation() const { return generation_; }
  void touch() { generation_ = nextGeneration(); }

  bool normalsStale = false;      // normals must be recomputed before drawing
  Rgb meshColor{0.8, 0.2, 0.5};   // callers may set it before load

 private:
  static std::uint64_t nextGeneration() {
    static std::uint64_t last = 0;
    return ++last;
  }
  std::uint64_t generation_ = nextGeneration();
};

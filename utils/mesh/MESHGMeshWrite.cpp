// The .m writer: vertices and faces in increasing id order, then the edges
// and corners that carry attribute strings. No "EndMesh" line is written.

#include <ostream>

#include "utils/Mesh_GMesh.h"
#include "utils/Mesh_Hh.h"

void GMesh::write(std::ostream& os) const {
  for (Vertex* v : orderedVertices()) {
    const Point3& p = v->point;
    os << "Vertex " << v->id << "  " << p.x << ' ' << p.y << ' ' << p.z;
    if (v->string) os << " {" << v->string << '}';
    os << '\n';
    assertx(os);
  }
  for (Face* f : orderedFaces()) {
    os << "Face " << f->id << ' ';
    for (Vertex* v : vertices(f)) os << ' ' << v->id;
    if (f->string) os << " {" << f->string << '}';
    os << '\n';
    assertx(os);
  }
  for (Edge* e : edgesByVertices()) {
    if (!e->string) continue;
    os << "Edge " << vertex1(e)->id << ' ' << vertex2(e)->id << " {" << e->string << "}\n";
    assertx(os);
  }
  for (Face* f : orderedFaces()) {
    for (HEdge* h : hedges(f)) {
      if (!h->string) continue;
      os << "Corner " << h->vert->id << ' ' << f->id << " {" << h->string << "}\n";
      assertx(os);
    }
  }
  os.flush();
}

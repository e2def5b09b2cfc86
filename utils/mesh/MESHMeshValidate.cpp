// Mesh::validate: every invariant of the records, the maps and the counts,
// each a fatal report. A broken record is reported and then skipped, so that
// validation of a damaged mesh never follows a null or dangling link.

#include "utils/Mesh_Mesh.h"

// Reports a failed condition under its source text and clears the caller's local ok; if the report
// returns, checking carries on. The expression is evaluated exactly once, which the checks that
// wrap set.add and sethe.remove depend on.
#define vcheck(expr)                                                          \
  do {                                                                        \
    if (!(expr)) {                                                            \
      reportAssertion(-1, "assertx(" #expr ")", __FILE__, __LINE__);          \
      ok = false;                                                             \
    }                                                                         \
  } while (0)

bool Mesh::validateHEdge(const HEdge* he) const {
  bool ok = true;
  vcheck(he && he->next && he->prev && he->face && he->vert);
  if (!ok) return false;
  Edge* e = assertv(he->edge);
  if (!e) return false;
  // hefromev2 is given e only when herep, its prev and its vert are set. Otherwise the same
  // failure is reported by hand, without the call.
  bool headed = e->herep && e->herep->prev && e->herep->vert;
  if (headed) {
    vcheck(hefromev2(e,he->vert)==he);
  } else {
    reportAssertion(-1, "assertx(hefromev2(e,he->vert)==he)", __FILE__, __LINE__);
    ok = false;
  }
  return ok;
}

// An edge that is not registered under its id is invalid without a message.
bool Mesh::validateEdge(const Edge* e) const {
  if (!e || id2edge.get(e->id) != e) return false;
  bool ok = true;
  vcheck(e->herep && e->herep->prev && e->herep->prev->vert && e->herep->vert && e->herep->face);
  if (!ok) return false;
  Vertex* v1 = vertex1(e);
  Vertex* v2 = vertex2(e);
  vcheck(id2vertex.get(v1->id)==v1);
  vcheck(id2vertex.get(v2->id)==v2);
  vcheck(id2face.get(e->herep->face->id)==e->herep->face);
  vcheck(orderedEdge(vertex1(e),vertex2(e))==e);
  return ok;
}

bool Mesh::validate() const {
  bool ok = true;
  id2vertex.validate();
  id2face.validate();
  id2edge.validate();
  for (const Vertex* v : vertices()) {
    int id = v->id.enteredKey();
    vcheck(v->id==id);
  }
  for (const Face* f : faces()) {
    int id = f->id.enteredKey();
    vcheck(f->id==id);
  }
  // Ring walks stop after this many steps, so a broken ring cannot loop.
  int limit = 1;
  for (Vertex* v : vertices()) limit += v->hedges.num();

  BMap<const HEdge*, int> sethe;
  for (Vertex* v1 : vertices()) {
    vcheck(id2vertex.get(v1->id)==v1);
    BMap<Vertex*, int> set;
    for (HEdge* he : v1->hedges) {
      if (!validateHEdge(he)) {
        ok = false;
        continue;
      }
      vcheck(he->prev->vert==v1);
      Vertex* v2 = he->vert;
      vcheck(set.add(v2));
      vcheck(queryHEdge(v2,v1)==he->sym);
      if (he->sym) {
        if (validateHEdge(he->sym)) {
          vcheck(he->sym->edge==he->edge);
          vcheck(he->sym->sym==he);
          vcheck(he->sym->vert==he->prev->vert);
          vcheck(he->sym->prev->vert==he->vert);
        } else {
          ok = false;
        }
      }
      vcheck(sethe.add(he));
      bool found = false;
      const HEdge* h = he->face->herep;
      for (int i = 0; h && i < limit; i++, h = h->next) {
        if (h == he) {
          found = true;
          break;
        }
        if (h->next == he->face->herep) break;
      }
      vcheck(found);
      if (!validateEdge(he->edge)) ok = false;
    }
  }
  for (Face* f : faces()) {
    vcheck(id2face.get(f->id)==f);
    HEdge* start = herep(f);
    if (!start) {
      reportAssertion(-1, "assertx(herep(f)->face==f)", __FILE__, __LINE__);
      ok = false;
      continue;
    }
    vcheck(herep(f)->face==f);
    if (!validateEdge(start->edge)) ok = false;
    BMap<Vertex*, int> set;
    int n = 0;  // ring length, up to the first break
    for (const HEdge* he = start; n < limit; he = he->next) {
      Vertex* v = he->vert;
      vcheck(set.add(v));
      n++;
      if (!he->next) {
        reportAssertion(-1, "assertx(he->next)", __FILE__, __LINE__);
        ok = false;
        break;
      }
      if (he->next == start) break;
    }
    vcheck(set.num()>=3);
    const HEdge* he = start;
    for (int k = 0; k < n; k++, he = he->next) {
      vcheck(he->face==f);
      vcheck(sethe.remove(he));
    }
  }
  vcheck(sethe.empty());
  int i = 0;  // the edges of the by-vertices walk
  for (Vertex* v : vertices())
    for (HEdge* he : v->hedges)
      if (he->edge && he == he->edge->herep) i++;
  vcheck(nedges==i);
  return ok;
}

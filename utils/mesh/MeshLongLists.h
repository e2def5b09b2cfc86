#pragma once
// An index of the half-edge lists of vertices of high valence, kept by the
// mesh beside the lists themselves: for each such vertex, the list node that
// comes before the node of each head vertex. Looking a half-edge up by its
// head, and unlinking it, then take constant time, while the lists keep
// their order (and with them every iteration order). The mesh has a list
// indexed when a search first walks past Mesh::kShortList nodes of it; the
// index is forgotten when the list shrinks below kForgetBelow nodes.
// Ordinary meshes never build one.

#include <unordered_map>

#include "utils/Mesh_Mesh.h"

class LongLists {
 public:
  static constexpr int kForgetBelow = 8;

  // The half-edge of v's list whose head is w, or null.
  HEdge* find(const Vertex* v, const Vertex* w);
  // Unlinks h from v's list; false when h is not in it.
  bool remove(Vertex* v, const HEdge* h);
  // To be called after every push onto v's list.
  void pushed(const Vertex* v) {
    if (!lists_.empty()) notePush(v);
  }
  bool indexes(const Vertex* v) const { return !lists_.empty() && lists_.count(v); }
  // v's list was emptied without this index.
  void forget(const Vertex* v) { lists_.erase(v); }

 private:
  using Node = HEdge;  // a list's nodes are its half-edges
  struct Index {
    std::unordered_map<const Vertex*, const Node*> before;  // head -> node before it, null at the top
    int length = 0;
  };
  static const Vertex* headOf(const Node* n) { return n->vert; }
  // The index of v's list, built when missing; null for a list that holds
  // two half-edges with the same head (an invalid mesh), which is searched.
  Index* indexOf(const Vertex* v);
  void notePush(const Vertex* v);

  std::unordered_map<const Vertex*, Index> lists_;
};

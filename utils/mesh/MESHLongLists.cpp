/*
 * Finds and unlinks half-edges in a vertex's linked list without walking it, by mapping each head
 * vertex to the node before its half-edge. One walk builds the index on first use; pushes and
 * removals then keep it current. A list with a repeated head is walked instead.
 */
#include "utils/mesh/MeshLongLists.h"

LongLists::Index* LongLists::indexOf(const Vertex* v) {
  auto it = lists_.find(v);
  if (it != lists_.end()) return &it->second;
  Index index;
  const Node* pred = nullptr;
  for (const Node* n = v->hedges.topNode(); n; pred = n, n = HEdgeList::nextNode(n)) {
    // A null pred marks the top: heads A, B, C map to null, A's node and B's node.
    if (!index.before.emplace(headOf(n), pred).second) return nullptr;
    index.length++;
  }
  return &lists_.emplace(v, std::move(index)).first->second;
}

HEdge* LongLists::find(const Vertex* v, const Vertex* w) {
  Index* index = indexOf(v);
  if (!index) {
    for (HEdge* h : v->hedges)
      if (h->vert == w) return h;
    return nullptr;
  }
  auto it = index->before.find(w);
  if (it == index->before.end()) return nullptr;
  const Node* n = it->second ? HEdgeList::nextNode(it->second) : v->hedges.topNode();
  return const_cast<HEdge*>(n);
}

bool LongLists::remove(Vertex* v, const HEdge* h) {
  Index* index = indexOf(v);
  if (!index) return v->hedges.remove(h);
  auto it = index->before.find(h->vert);
  if (it == index->before.end()) return false;
  const Node* pred = it->second;
  const Node* n = pred ? HEdgeList::nextNode(pred) : v->hedges.topNode();
  if (n != h) return false;
  // Read before unlinking, because removeAfter clears n's link. Removing B from A, B, C then gives
  // C the predecessor A.
  const Node* after = HEdgeList::nextNode(n);
  index->before.erase(it);
  v->hedges.removeAfter(pred);
  if (after) index->before[headOf(after)] = pred;
  if (--index->length < kForgetBelow) lists_.erase(v);
  return true;
}

// Runs after the push, since it takes the top node as the new one.
void LongLists::notePush(const Vertex* v) {
  auto it = lists_.find(v);
  if (it == lists_.end()) return;
  Index& index = it->second;
  const Node* top = v->hedges.topNode();
  if (const Node* below = HEdgeList::nextNode(top)) index.before[headOf(below)] = top;
  if (!index.before.emplace(headOf(top), nullptr).second) {
    lists_.erase(it);  // two half-edges with one head: searched from now on
    return;
  }
  index.length++;
}

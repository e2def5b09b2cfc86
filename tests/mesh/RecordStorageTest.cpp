// The compact storage of mesh records: handles that round-trip across slabs,
// id maps that behave as the BMap they stand for (iteration order and node
// counts), and an id changed behind the mesh's back.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "mesh/MeshBuilders.h"
#include "utils/Mesh_Mesh.h"

TEST(RecordStore, HandlesRoundTripAcrossSlabsAndFreedRecordsComeBackLastFirst) {
  // More edges than one slab holds, so handles cross a slab boundary.
  const int n = int(RecordStore<Edge>::kPerSlab) + 10;
  std::vector<Edge*> edges;
  for (int i = 0; i < n; i++) edges.push_back(new Edge);
  for (Edge* e : {edges[0], edges[n / 2], edges[RecordStore<Edge>::kPerSlab - 1], edges[RecordStore<Edge>::kPerSlab],
                  edges[n - 1]}) {
    const Ref<Edge> ref(e);
    EXPECT_EQ(ref.get(), e);
    EXPECT_EQ(Edge::store.address(Edge::store.handle(e)), e);
  }
  EXPECT_EQ(Ref<Edge>(nullptr).get(), nullptr);
  Edge* a = edges[5];
  Edge* b = edges[n - 3];
  delete a;
  delete b;
  EXPECT_EQ(new Edge, b);
  EXPECT_EQ(new Edge, a);
  for (Edge* e : edges) delete e;
}

namespace {

// The ids of a map in its iteration order.
std::vector<int> idMapOrder(const IdMap<Vertex>& map) {
  std::vector<int> ids;
  for (Vertex* v : meshiter::MapRange<Vertex>(map)) ids.push_back(v->id);
  return ids;
}

std::vector<int> bmapOrder(const BMap<int, Vertex*>& map) {
  std::vector<int> ids;
  for (BMapIter<int, Vertex*> mi(map); mi; mi.next()) ids.push_back(mi.key());
  return ids;
}

}  // namespace

// The same random entries and removals (growing past several rebuilds and
// shrinking back) in an IdMap and in a BMap give the same order and bucket
// count after every step, and each takes or gives back the same number of
// nodes of the node pool. (Reports of whole meshes, chunks included, are
// covered by the exit report tests.)
TEST(IdMap, FollowsTheBMapItStandsForStepByStep) {
  std::mt19937 random(7);
  std::vector<Vertex*> records;
  for (int i = 1; i <= 3000; i++) {
    Vertex* v = new Vertex;
    v->id = i;
    records.push_back(v);
  }
  const Pool& nodes = BMapBase::nodePool;
  auto counted = [&] { return std::make_pair(nodes.numAllocated(), nodes.numAllocated() - nodes.numFree()); };
  IdMap<Vertex> idMap;
  BMap<int, Vertex*> bmap;
  for (int step = 0; step < 6000; step++) {
    Vertex* v = records[random() % records.size()];
    const bool grow = step < 4000 ? random() % 4 != 0 : random() % 4 == 0;
    const bool present = bmap.contains(v->id);
    if (present == grow) continue;
    // Each map changes the nodes in use by the same amount.
    const auto before = counted();
    if (grow) idMap.enter(v); else EXPECT_EQ(idMap.remove(v->id), v);
    const auto afterIdMap = counted();
    if (grow) bmap.enter(v->id, v); else EXPECT_EQ(bmap.remove(v->id), v);
    const auto afterBMap = counted();
    ASSERT_EQ(afterIdMap.second - before.second, afterBMap.second - afterIdMap.second) << "step " << step;
    ASSERT_EQ(idMap.numBuckets(), bmap.numBuckets());
    if (step % 97 == 0) {
      ASSERT_EQ(idMapOrder(idMap), bmapOrder(bmap)) << "step " << step;
    }
  }
  EXPECT_EQ(idMapOrder(idMap), bmapOrder(bmap));
  idMap.validate();
  idMap.clear();
  for (Vertex* v : records) delete v;
}

// A caller that changes an entered record's id: the mesh still finds the
// record under the id it was entered with, and validation reports it, until
// the id is set back.
TEST(RecordId, AnIdChangedWhileEnteredKeepsItsKeyUntilSetBack) {
  Mesh m;
  addFace(m, {1, 2, 3});
  addFace(m, {1, 3, 4});
  Vertex* v = m.idvertex(2);
  v->id = 7;  // 7 and 2 share a bucket of the five-bucket map
  EXPECT_EQ(m.idvertex(2), v);
  EXPECT_EQ(m.idvertex(7), nullptr);
  EXPECT_EQ(v->id.enteredKey(), 2);
  v->id = 9;
  EXPECT_EQ(v->id.enteredKey(), 2);
  v->id = 2;
  EXPECT_EQ(v->id.enteredKey(), 2);
  EXPECT_TRUE(m.validate());
}

// A mesh that holds every record gives them all back at once: the pools
// count them out as one by one, and the next mesh built the same way gets
// the same records.
TEST(RecordStore, AMeshHoldingEveryRecordFreesThemAtOnce) {
  const std::vector<int> before = recordPoolsInUse();
  std::vector<const void*> first;
  for (int round = 0; round < 2; round++) {
    Mesh m;
    addFace(m, {1, 2, 3});
    addFace(m, {1, 3, 4});
    m.idvertex(2)->setString("cusp");
    m.idface(1)->id = 5;  // changed behind the map's back, forgotten with the mesh
    std::vector<const void*> records = {m.idvertex(1), m.idvertex(4), m.idface(2), m.idface(1), m.idface(2)->herep};
    if (round == 0) first = records;
    else EXPECT_EQ(records, first);
    EXPECT_EQ(Vertex::store.numInUse(), 4u);
  }
  EXPECT_EQ(recordPoolsInUse(), before);
  EXPECT_EQ(Vertex::store.numInUse(), 0u);
  EXPECT_EQ(Vertex::strings.num(), 0u);
}

// What the records keep aside reads as their own fields: a half-edge's prev
// (found around its ring, of any size) and a record's attribute string.
TEST(RecordFields, PrevAndStringReadAsFields) {
  Mesh m;
  addFace(m, {1, 2, 3});
  Face* quad = addFace(m, {1, 4, 5, 2});
  for (Face* f : {m.idface(1), quad}) {
    for (HEdge* h : m.hedges(f)) {
      EXPECT_EQ(h->prev->next, h);
      EXPECT_EQ(h->prev->face, f);
    }
  }
  Vertex* v = m.idvertex(4);
  EXPECT_EQ(v->string, nullptr);
  replaceString(v->string, "rgb=(1 0 0)");
  EXPECT_STREQ(v->string, "rgb=(1 0 0)");
  EXPECT_STREQ(m.idvertex(4)->string, "rgb=(1 0 0)");
  EXPECT_EQ(m.idvertex(5)->string, nullptr);
  replaceString(v->string, nullptr);
  EXPECT_EQ(v->string, nullptr);
  EXPECT_EQ(Vertex::strings.num(), 0u);
}

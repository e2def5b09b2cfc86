/*
 * Checks the mesh's topological edits: collapse, swap, the splits, edge vertex insertion and
 * removal, and face merging. A test builds a small mesh from vertex ids, makes one edit and
 * compares every face ring with the expected list; rings are rotated and sorted first, so neither
 * start corner nor face order matters. Edge pointers and ids are noted before an edit and looked
 * up afterwards, which shows which records the edit kept and which it made anew. Refused edits
 * must print their failed check to standard error and leave the rings alone. The last test mixes
 * edits at random and validates after each step.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "mesh/MeshBuilders.h"
#include "mesh/StderrCapture.h"

using Ids = std::vector<int>;
using Rings = std::vector<Ids>;

// The triangles (1,2,3) and (2,1,4) sharing edge 1-2, with the outer
// triangles (3,2,5) and (2,4,6); every edge gets its id as its string.
class Diamond : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters: the faces take ids 1 to 4 as they are added, and the tests look them up
    // by those ids.
    addFace(m, {1, 2, 3});
    addFace(m, {2, 1, 4});
    addFace(m, {3, 2, 5});
    addFace(m, {2, 4, 6});
    // The string marks the records made here: an edge that an edit creates later has a null
    // string, even if it joins vertices that were joined before.
    for (Edge* e : m.edges()) e->setString(std::to_string(e->id).c_str());
    ASSERT_TRUE(m.validate());
  }
  Mesh m;
};

TEST_F(Diamond, CollapseKeepsSurvivingEdgeRecords) {
  Edge* e13 = edgeOf(m, 1, 3);
  Edge* e14 = edgeOf(m, 1, 4);
  // The ids are copied now because edge 2-5 no longer exists after the collapse, and its id is
  // needed to show that 1-5 is newer.
  int id13 = e13->id, id14 = e14->id, id25 = edgeOf(m, 2, 5)->id;
  e13->flags = 4;
  m.collapseEdge(edgeOf(m, 1, 2), m.idvertex(1));
  EXPECT_TRUE(m.validate());
  EXPECT_EQ(m.idvertex(2), nullptr);
  // Faces (1,2,3) and (2,1,4) vanish with their common edge. In the other two, 1 takes the place
  // of 2: (3,2,5) becomes (3,1,5), which rotates to (1,5,3).
  EXPECT_EQ(allRings(m), (Rings{{1, 4, 6}, {1, 5, 3}}));
  EXPECT_EQ(edgeOf(m, 1, 3), e13);
  EXPECT_EQ(edgeOf(m, 1, 4), e14);
  EXPECT_EQ(e13->id, id13);
  EXPECT_EQ(e14->id, id14);
  EXPECT_STREQ(e13->string, std::to_string(id13).c_str());
  EXPECT_EQ(e13->flags, 4);
  Edge* e15 = edgeOf(m, 1, 5);
  EXPECT_GT(e15->id, id25);  // a new record
  EXPECT_EQ(e15->string, nullptr);
  // Nine edges become six: 1-2 goes, 2-3 joins 1-3, and 2-4 joins 1-4, while 2-5 and 2-6 give way
  // to 1-5 and 1-6.
  EXPECT_EQ(m.numEdges(), 6);
}

TEST_F(Diamond, SwapMakesTheCrossEdge) {
  Edge* e13 = edgeOf(m, 1, 3);
  Edge* e = m.swapEdge(edgeOf(m, 1, 2));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e, edgeOf(m, 3, 4));
  EXPECT_EQ(edgeOf(m, 1, 2), nullptr);
  EXPECT_EQ(edgeOf(m, 1, 3), e13);
  // The swap replaces faces 1 and 2 with new ones, which take the next ids after the fixture's
  // four, 5 and 6.
  Ids a = cyclic(ringIds(m, m.idface(5))), b = cyclic(ringIds(m, m.idface(6)));
  EXPECT_EQ(a, cyclic({1, 4, 3}));
  EXPECT_EQ(b, cyclic({2, 3, 4}));
  EXPECT_TRUE(m.validate());
}

// Edits whose precondition fails report the check by its own text and leave
// the mesh as it was.
TEST_F(Diamond, IllegalEditsAreReportedAndRefused) {
  struct Case {
    const char* report;
    std::function<void()> edit;
  } cases[] = {
      {"Fatal assertion error: assertx(legalEdgeSwap(e)) in line ",
       [&] { EXPECT_EQ(m.swapEdge(edgeOf(m, 2, 5)), nullptr); }},
      {"Fatal assertion error: assertx(!queryEdge(v1,v2)) in line ",
       [&] { EXPECT_EQ(m.splitFace(m.idface(1), m.idvertex(1), m.idvertex(2)), nullptr); }},
  };
  // Taken once for both cases, since each refused edit must leave the same mesh for the next. Edge
  // 2-5 has only one face and so cannot be swapped; vertices 1 and 2 already have an edge, so no
  // second one may join them.
  Rings before = allRings(m);
  for (const Case& c : cases) {
    StderrCapture capture;
    c.edit();
    std::string err = capture.text();
    EXPECT_EQ(err.find(c.report), 0u) << err;
    EXPECT_EQ(allRings(m), before) << c.report;
    EXPECT_TRUE(m.validate()) << c.report;
  }
}

TEST_F(Diamond, SplitEdgeWithId) {
  Vertex* vn = m.splitEdge(edgeOf(m, 1, 2), 10);
  EXPECT_EQ(vn->id, 10);
  // Each old face keeps its id and one half: 10 replaces 1 in face 1 and 2 in face 2. The other
  // halves, (1,10,3) and (2,10,4), are new faces. These rings are compared unrotated, so the start
  // corner counts too.
  EXPECT_EQ(ringIds(m, m.idface(1)), (Ids{10, 2, 3}));
  EXPECT_EQ(ringIds(m, m.idface(2)), (Ids{10, 1, 4}));
  EXPECT_EQ(allRings(m), (Rings{{1, 4, 10}, {1, 10, 3}, {2, 3, 10}, {2, 4, 6}, {2, 5, 3}, {2, 10, 4}}));
  EXPECT_STREQ(edgeOf(m, 2, 3)->string, std::to_string(edgeOf(m, 2, 3)->id).c_str());
  EXPECT_TRUE(m.validate());
}

TEST_F(Diamond, SplitVertexMovesAFanOfCorners) {
  // Split vertex 2 from its neighbour 3 towards 4: the walk from the side 3->2
  // reaches the boundary at once, so the fan from the 4 side is taken too; the
  // boundary faces (3,2,5) and (2,4,6) move to the new vertex.
  Vertex* vn = m.splitVertex(m.idvertex(2), m.idvertex(3), m.idvertex(4), 0);
  // The id argument 0 asks for the next free id, 7 after the fixture's six vertices.
  EXPECT_EQ(vn->id, 7);
  EXPECT_TRUE(m.validate());
  // Still four faces, as the split only moves corners. No edge joins 2 and 7, so a hole bounded by
  // 2, 3, 7 and 4 opens between them.
  EXPECT_EQ(allRings(m), (Rings{{1, 2, 3}, {1, 4, 2}, {3, 7, 5}, {4, 6, 7}}));
}

TEST(MeshEdit, SplitVertexWithoutSecondNeighbourStopsOnAClosedMesh) {
  Mesh m;
  buildOctahedron(m);
  // The four faces around vertex 1 form a closed cycle, so a walk that ended only at a boundary
  // would never stop here.
  m.splitVertex(m.idvertex(1), m.idvertex(2), nullptr, 0);  // must terminate
  EXPECT_TRUE(m.validate());
  EXPECT_EQ(m.numFaces(), 8);
}

TEST(MeshEdit, InsertAndRemoveEdgeVertexOnALoneQuad) {
  Mesh m;
  addFace(m, {1, 2, 3, 4});
  Edge* e34 = edgeOf(m, 3, 4);
  Vertex* vn = m.insertEdgeVertex(edgeOf(m, 1, 2));
  EXPECT_EQ(allRings(m), (Rings{{1, 5, 2, 3, 4}}));
  Edge* e = m.removeEdgeVertex(vn);
  // Edge 1-2 is looked up afresh, since the insertion had replaced it with 1-5 and 5-2. Edge 3-4
  // was not touched and must still be the same record.
  EXPECT_EQ(e, edgeOf(m, 1, 2));
  EXPECT_EQ(allRings(m), (Rings{{1, 2, 3, 4}}));
  EXPECT_EQ(edgeOf(m, 3, 4), e34);
  EXPECT_EQ(m.numVertices(), 4);
  EXPECT_EQ(m.numEdges(), 4);
  EXPECT_TRUE(m.validate());
}

TEST(MeshEdit, InsertAndRemoveEdgeVertexRestoreTheQuad) {
  Mesh m;
  addFace(m, {1, 2, 3, 4});
  addFace(m, {2, 1, 5});
  Edge* e23 = edgeOf(m, 2, 3);
  Vertex* vn = m.insertEdgeVertex(edgeOf(m, 1, 2));
  EXPECT_TRUE(m.validate());
  // Both faces on the edge gain vertex 6: (2,1,5) becomes (2,6,1,5), and the quad becomes a
  // pentagon.
  EXPECT_EQ(allRings(m), (Rings{{1, 5, 2, 6}, {1, 6, 2, 3, 4}}));
  Edge* e = m.removeEdgeVertex(vn);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e, edgeOf(m, 1, 2));
  EXPECT_EQ(allRings(m), (Rings{{1, 2, 3, 4}, {1, 5, 2}}));
  EXPECT_EQ(edgeOf(m, 2, 3), e23);
  EXPECT_EQ(m.numVertices(), 5);
  EXPECT_TRUE(m.validate());
}

TEST(MeshEdit, CenterSplitOfAPentagon) {
  Mesh m;
  Face* f = addFace(m, {1, 2, 3, 4, 5});
  std::vector<Edge*> sides;
  for (HEdge* h : m.hedges(f)) sides.push_back(h->edge);
  Vertex* vn = m.centerSplitFace(f);
  EXPECT_EQ(vn->id, 6);
  EXPECT_EQ(allRings(m), (Rings{{1, 2, 6}, {1, 6, 5}, {2, 3, 6}, {3, 4, 6}, {4, 5, 6}}));
  // One of the five triangles keeps the pentagon's id 1, and the loop counts its sides.
  int i = 0;
  for (HEdge* h : m.hedges(m.idface(1))) (void)h, i++;
  EXPECT_EQ(i, 3);
  for (Edge* e : sides) EXPECT_EQ(m.idedge(e->id), e);  // the rim keeps its records
  EXPECT_TRUE(m.validate());
}

TEST(MeshEdit, SplitFaceAlongADiagonal) {
  Mesh m;
  Face* f = addFace(m, {1, 2, 3, 4});
  Edge* e = m.splitFace(f, m.idvertex(1), m.idvertex(3));
  EXPECT_EQ(e, edgeOf(m, 1, 3));
  EXPECT_EQ(ringIds(m, m.idface(1)), (Ids{1, 2, 3}));
  EXPECT_EQ(ringIds(m, m.idface(2)), (Ids{3, 4, 1}));
  EXPECT_TRUE(m.validate());
}

TEST(MeshEdit, CoalesceFaces) {
  struct Case {
    const char* name;
    Rings faces;
    int a, b;  // the edge to remove
    Rings expected;
    int vertices;
  } cases[] = {
      {"two triangles", {{1, 2, 3}, {1, 3, 4}}, 1, 3, {{1, 2, 3, 4}}, 4},
      {"two quads, one edge", {{1, 2, 3, 4}, {4, 3, 5, 6}}, 3, 4, {{1, 2, 3, 5, 6, 4}}, 6},
      {"two quads, two edges", {{1, 2, 3, 4}, {4, 3, 2, 5}}, 2, 3, {{1, 2, 5, 4}}, 4},
  };
  for (const Case& c : cases) {
    Mesh m;
    for (const Ids& f : c.faces) m.createFace(ringOfIds(m, f));
    Edge* e = edgeOf(m, c.a, c.b);
    ASSERT_TRUE(m.legalCoalesceFaces(e)) << c.name;
    // Gathered before the merge, while both faces exist. They are the whole mesh, so a side they
    // do not share has one face and counts as boundary. In the last case 2-3 and 3-4 are both
    // shared, so vertex 3 goes too and four of five vertices remain.
    std::vector<std::pair<int, Edge*>> rim;  // the sides the two faces do not share
    for (Face* f : m.faces(e))
      for (HEdge* h : m.hedges(f))
        if (m.isBoundary(h->edge)) rim.emplace_back(h->edge->id, h->edge);
    Face* fn = m.coalesceFaces(e);
    for (const auto& r : rim) EXPECT_EQ(m.idedge(r.first), r.second) << c.name;
    ASSERT_NE(fn, nullptr) << c.name;
    EXPECT_EQ(allRings(m), c.expected) << c.name;
    EXPECT_EQ(m.numVertices(), c.vertices) << c.name;
    EXPECT_TRUE(m.validate()) << c.name;
  }
}

TEST(MeshEdit, CoalesceLegality) {
  Mesh m;
  buildOctahedron(m);
  // Faces (1,2,3) and (1,3,4): merging them is fine on a closed mesh.
  EXPECT_TRUE(m.legalCoalesceFaces(edgeOf(m, 1, 3)));
  Mesh open;
  addFace(open, {1, 2, 3});
  Mesh pillow;  // (1,2,3) and (1,3,4) closed off by one quad: merging would leave two faces on one ring
  addFace(pillow, {1, 2, 3});
  addFace(pillow, {1, 3, 4});
  addFace(pillow, {4, 3, 2, 1});
  // Starts before both queries, as a refused merge prints a warning even when legality is only
  // asked about.
  StderrCapture capture;
  EXPECT_FALSE(open.legalCoalesceFaces(edgeOf(open, 1, 2)));
  EXPECT_FALSE(pillow.legalCoalesceFaces(edgeOf(pillow, 1, 3)));
  std::string err = capture.text();
  EXPECT_NE(err.find("assertion warning: assertw(!isBoundary(e))"), std::string::npos) << err;
  EXPECT_NE(err.find("assertion warning: coalesce -> non-nice face"), std::string::npos) << err;
}

TEST(MeshEdit, CollapseLegality) {
  Mesh m;
  buildOctahedron(m);
  EXPECT_TRUE(m.legalEdgeCollapse(edgeOf(m, 1, 2)));
  m.collapseEdge(edgeOf(m, 1, 2));
  EXPECT_TRUE(m.validate());
  Mesh tet;  // only the two side vertices are shared neighbours: legal
  addFace(tet, {1, 2, 3});
  addFace(tet, {1, 3, 4});
  addFace(tet, {1, 4, 2});
  addFace(tet, {2, 4, 3});
  EXPECT_TRUE(tet.legalEdgeCollapse(edgeOf(tet, 1, 2)));
  Mesh ring;  // 3 neighbours both ends of the boundary edge 1-2 outside its face
  addFace(ring, {1, 2, 4});
  addFace(ring, {2, 3, 4});
  addFace(ring, {1, 5, 3});
  StderrCapture capture;
  EXPECT_FALSE(ring.legalEdgeCollapse(edgeOf(ring, 1, 2)));
  ring.collapseEdge(edgeOf(ring, 1, 2));  // refused with a report, mesh unchanged
  // Finding the report at position 0 also shows that the legality query before it printed nothing.
  EXPECT_EQ(capture.text().find("Fatal assertion error: assertx(legalEdgeCollapse(e)) in line "), 0u);
  EXPECT_EQ(ring.numFaces(), 3);
  EXPECT_TRUE(ring.validate());
  // 1 and 4 share no neighbour but 7 and 8, yet both lie on the hexagon,
  // which the collapse would make 1 2 3 1 5 6.
  Mesh hexagon;
  addFace(hexagon, {1, 2, 3, 4, 5, 6});
  addFace(hexagon, {1, 4, 7});
  addFace(hexagon, {4, 1, 8});
  const Rings before = allRings(hexagon);
  EXPECT_FALSE(hexagon.legalEdgeCollapse(edgeOf(hexagon, 1, 4)));
  StderrCapture refused;
  hexagon.collapseEdge(edgeOf(hexagon, 1, 4));
  EXPECT_EQ(refused.text().find("Fatal assertion error: assertx(legalEdgeCollapse(e)) in line "), 0u);
  EXPECT_EQ(allRings(hexagon), before);
  EXPECT_TRUE(hexagon.validate());
}

// Random legal edits on generated meshes must keep every invariant.
TEST(MeshEdit, RandomLegalEditsKeepTheMeshValid) {
  struct Source {
    const char* name;
    void (*build)(Mesh&);
  } sources[] = {
      {"octahedron", [](Mesh& m) { buildOctahedron(m); }},
      {"grid", [](Mesh& m) { buildGrid(m, 5); }},
      {"non-manifold vertex",
       [](Mesh& m) {
         // The 3 x 3 grid uses ids 1 to 16, so 100 to 102 are new vertices and the two fans share
         // no edge.
         buildGrid(m, 3);
         // A second fan touching the grid only at vertex 1.
         addFace(m, {1, 100, 101});
         addFace(m, {1, 101, 102});
       }},
  };
  for (const Source& s : sources) {
    Mesh m;
    s.build(m);
    ASSERT_TRUE(m.validate()) << s.name;
    // The fixed seed gives the same numbers on each run, so a failing step can be repeated.
    std::mt19937 rng(7);
    int done = 0;
    for (int step = 0; step < 300 && m.numFaces() > 2; step++) {
      // The lists are rebuilt at each step because the previous edit may have destroyed records
      // they pointed to.
      std::vector<Edge*> edges;
      for (Edge* e : m.edges()) edges.push_back(e);
      std::vector<Face*> faces;
      for (Face* f : m.faces()) faces.push_back(f);
      Edge* e = edges[rng() % edges.size()];
      Face* f = faces[rng() % faces.size()];
      // A boundary edge has no second face, so face2 is tested for null before its sides are
      // counted.
      bool triangles = m.isTriangle(m.face1(e)) && (!m.face2(e) || m.isTriangle(m.face2(e)));
      int op = int(rng() % 6);
      switch (op) {
        case 0:
          // The face count limit stops collapses from using up a small mesh such as the
          // octahedron.
          if (triangles && m.legalEdgeCollapse(e) && m.numFaces() > 6) m.collapseEdge(e), done++;
          break;
        case 1:
          if (triangles) m.splitEdge(e, 0), done++;
          break;
        case 2:
          if (triangles && m.legalEdgeSwap(e)) m.swapEdge(e), done++;
          break;
        case 3:
          if (m.numVertices(f) <= 6) m.centerSplitFace(f), done++;
          break;
        case 4:
          // The boundary test comes first because legalCoalesceFaces warns about a boundary edge.
          if (!m.isBoundary(e) && m.legalCoalesceFaces(e)) m.coalesceFaces(e), done++;
          break;
        case 5: {
          Vertex* vn = m.insertEdgeVertex(e);
          m.removeEdgeVertex(vn);
          done++;
          break;
        }
      }
      ASSERT_TRUE(m.validate()) << s.name << " step " << step << " op " << op;
    }
    // Guards can skip a step, so this makes sure that enough edits really ran for the validation
    // to mean something.
    EXPECT_GT(done, 50) << s.name;
  }
}

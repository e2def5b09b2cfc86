/*
 * Checks a half-edge mesh against small hand-built examples whose counts, ids, orders and error
 * texts are known in advance. A test builds faces from lists of vertex ids, queries or edits the
 * mesh, and often ends with validate() to show that the links still agree. Broken preconditions
 * are reported on standard error and the call returns, so those tests wrap the call in a
 * StderrCapture and search its text. The capture must start before the call under test, and text()
 * ends it. The debug level is a global shared by all tests, so the tests that raise it use a
 * fixture that restores it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mesh/MeshBuilders.h"
#include "mesh/StderrCapture.h"

using Ids = std::vector<int>;

static Ids ids(const Array<Vertex*>& va) {
  Ids r;
  for (Vertex* v : va) r.push_back(v->id);
  return r;
}

TEST(Mesh, TwoTrianglesShareOneEdge) {
  Mesh m;
  addFace(m, {1, 2, 3});
  addFace(m, {1, 3, 4});
  EXPECT_EQ(m.numVertices(), 4);
  EXPECT_EQ(m.numFaces(), 2);
  // Two separate triangles would have 3 + 3 = 6 edges; the shared edge 1-3 counts once, which
  // leaves 5.
  EXPECT_EQ(m.numEdges(), 5);
  Edge* e = edgeOf(m, 1, 3);
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(m.isBoundary(e));
  EXPECT_EQ(m.vertex1(e)->id, 1);  // herep runs from the smaller id
  EXPECT_EQ(m.vertex2(e)->id, 3);
  EXPECT_EQ(m.orderedEdge(m.idvertex(1), m.idvertex(3)), e);
  // The herep 1->3 belongs to the second face, whose third vertex is 4. The opposite half-edge
  // 3->1 belongs to the first face, which gives 2.
  EXPECT_EQ(m.sideVertex1(e)->id, 4);
  EXPECT_EQ(m.sideVertex2(e)->id, 2);
  EXPECT_TRUE(m.validate());
}

TEST(Mesh, DirectedSidesDecideLegality) {
  Mesh m;
  addFace(m, {1, 2, 3});
  EXPECT_FALSE(m.legalCreateFace(ringOfIds(m, {1, 2, 3})));  // side 1->2 is taken
  // Side 2->3 already belongs to the first face. The two rings after this one use only new
  // vertices and are refused because a vertex occurs twice in them.
  EXPECT_FALSE(m.legalCreateFace(ringOfIds(m, {2, 3, 4})));
  EXPECT_FALSE(m.legalCreateFace(ringOfIds(m, {5, 6, 5})));
  EXPECT_FALSE(m.legalCreateFace(ringOfIds(m, {5, 6, 7, 6})));
  // The reversed ring needs 3->2, 2->1 and 1->3, which are all free. The new face pairs with the
  // first along its three sides, so the edge count stays at 3.
  EXPECT_TRUE(m.legalCreateFace(ringOfIds(m, {3, 2, 1})));
  addFace(m, {3, 2, 1});
  EXPECT_EQ(m.numEdges(), 3);
  EXPECT_TRUE(m.validate());
}

TEST(Mesh, QuadRingAndQueries) {
  Mesh m;
  Face* f = addFace(m, {1, 2, 3, 4});
  EXPECT_EQ(ringIds(m, f), (Ids{1, 2, 3, 4}));
  // A half-edge's vert is its head, so the representative of this face is the closing side 4->1,
  // not 1->2.
  EXPECT_EQ(m.herep(f)->vert->id, 1);
  EXPECT_EQ(m.numVertices(f), 4);
  EXPECT_FALSE(m.isTriangle(f));
  Vertex* v1 = m.idvertex(1);
  Vertex* v2 = m.idvertex(2);
  Edge* e = m.queryEdge(v1, v2);
  EXPECT_EQ(m.queryEdge(v2, v1), e);
  EXPECT_TRUE(m.isBoundary(e));
  EXPECT_EQ(m.orderedEdge(v1, v2), e);
  EXPECT_EQ(m.oppVertex(v1, e), v2);
  EXPECT_EQ(m.hefromev1(e, v1), e->herep);
  // The edge is on the boundary: only 1->2 exists, so no half-edge starts at vertex 2.
  EXPECT_EQ(m.hefromev1(e, v2), nullptr);
  EXPECT_EQ(m.hefromev2(e, v2), e->herep);
  EXPECT_EQ(m.oppFace(f, e), nullptr);
  EXPECT_EQ(m.corner(v2, f)->vert, v2);
  EXPECT_EQ(m.nextFaceVertex(f, m.idvertex(4))->id, 1);
  EXPECT_EQ(m.boundaryCount(v1), 1);
  EXPECT_TRUE(m.isNice(v1));
  Array<Vertex*> va;
  m.faceVertices(f, va);
  EXPECT_EQ(ids(va), (Ids{1, 2, 3, 4}));

  StderrCapture capture;
  EXPECT_EQ(m.orderedEdge(v2, v1), nullptr);  // against herep
  Vertex* stranger = m.createVertex(9);
  EXPECT_EQ(m.oppVertex(stranger, e), nullptr);
  // Ends the capture before the expectations run; the lookups above reported their failed
  // assertions and still returned null.
  std::string err = capture.text();
  EXPECT_NE(err.find("Fatal assertion error: assertv(queryHEdge(v1,v2))"), std::string::npos) << err;
  EXPECT_NE(err.find("assertnever(Vertex not on Edge)"), std::string::npos) << err;
}

TEST(Mesh, HighestIdIsHandedOutAgain) {
  Mesh m;
  addFace(m, {1, 2, 3});
  Face* f2 = addFace(m, {1, 3, 4});
  Face* f3 = addFace(m, {1, 4, 5});
  EXPECT_EQ(f3->id, 3);
  m.destroyFace(f3);
  EXPECT_EQ(addFace(m, {1, 4, 5})->id, 3);
  m.destroyFace(f2);
  // Face 3 is still alive, so the highest id in use is 3 and the next one is 4, although 2 is
  // free.
  EXPECT_EQ(addFace(m, {1, 3, 4})->id, 4);  // a lower id is not reused
  Vertex* v = m.createVertex();
  EXPECT_EQ(v->id, 6);
  m.destroyVertex(v);
  EXPECT_EQ(m.createVertex()->id, 6);
  EXPECT_TRUE(m.validate());
}

TEST(Mesh, DestroyingAVertexWithFacesIsRefused) {
  Mesh m;
  addFace(m, {1, 2, 3});
  StderrCapture capture;
  m.destroyVertex(m.idvertex(2));
  EXPECT_NE(capture.text().find("Fatal assertion error: assertx(!herep(v))"), std::string::npos);
  // The refused call must leave the vertex and its face in place, not merely print the report.
  EXPECT_NE(m.idvertex(2), nullptr);
  EXPECT_TRUE(m.validate());
}

TEST(Mesh, IterationOrders) {
  Mesh m;
  // A fan around vertex 1 with one boundary gap between 5 and 2.
  addFace(m, {1, 2, 3});
  addFace(m, {1, 3, 4});
  addFace(m, {1, 4, 5});
  Vertex* v1 = m.idvertex(1);
  Ids faces, nbrs, edges, listed;
  for (Face* f : m.faces(v1)) faces.push_back(f->id);
  EXPECT_EQ(faces, (Ids{3, 2, 1}));  // newest half-edge first
  for (Vertex* w : m.neighbours(v1)) nbrs.push_back(w->id);
  // Vertex 5 is joined to vertex 1 only by the half-edge 5->1. No half-edge leaves 1 towards it,
  // yet it must be listed.
  EXPECT_EQ(nbrs, (Ids{5, 4, 3, 2}));  // the boundary neighbour right after its side
  for (Edge* e : m.edges(v1)) edges.push_back(m.oppVertex(v1, e)->id);
  EXPECT_EQ(edges, nbrs);
  for (Face* f : m.faces(edgeOf(m, 1, 3))) listed.push_back(f->id);
  EXPECT_EQ(listed, (Ids{2, 1}));  // herep runs 1->3 in face 2
  int n = 0;
  BMap<Edge*, int> seen;
  for (Edge* e : m.edgesByVertices()) {
    // An edge has two end vertices, so a walk by vertices could meet it twice. A successful add
    // for each edge, together with the count below, shows that each is visited exactly once.
    EXPECT_TRUE(seen.add(e));
    n++;
  }
  EXPECT_EQ(n, m.numEdges());
  Ids mapOrder;
  for (Vertex* v : m.vertices()) mapOrder.push_back(v->id);
  EXPECT_EQ(mapOrder, (Ids{5, 1, 2, 3, 4}));  // buckets id mod 5
}

TEST(Mesh, OrderedWalksAndRenumber) {
  Mesh m;
  for (int id : {40, 7, 12, 3}) m.createVertex(id);
  addFace(m, {40, 7, 12});
  m.createFace(20, ringOfIds(m, {3, 12, 7}));
  Ids vs, fs;
  for (Vertex* v : m.orderedVertices()) vs.push_back(v->id);
  for (Face* f : m.orderedFaces()) fs.push_back(f->id);
  EXPECT_EQ(vs, (Ids{3, 7, 12, 40}));
  EXPECT_EQ(fs, (Ids{1, 20}));
  Edge* e = edgeOf(m, 7, 12);
  // Vertex 40 loses its only face here but stays in the mesh, so renumbering still has four
  // vertices to number.
  m.destroyFace(m.idface(1));
  m.renumber();
  vs.clear();
  for (Vertex* v : m.orderedVertices()) vs.push_back(v->id);
  EXPECT_EQ(vs, (Ids{1, 2, 3, 4}));
  EXPECT_EQ(m.idface(1)->id, 1);
  // Renumbering follows increasing old ids: 3, 7, 12, 40 become 1, 2, 3, 4. Face 20 with ring 3,
  // 12, 7 therefore becomes face 1 with ring 1, 3, 2, and the old edge 7-12 is now 2-3.
  EXPECT_EQ(ringIds(m, m.idface(1)), (Ids{1, 3, 2}));
  Ids es;
  for (Edge* x : m.orderedEdges()) es.push_back(x->id);
  EXPECT_EQ(es, (Ids{1, 2, 3}));
  EXPECT_EQ(edgeOf(m, 2, 3), e);  // the shared edge survived with a new id
  EXPECT_EQ(m.createVertex()->id, 5);
  EXPECT_TRUE(m.validate());
}

TEST(Mesh, OrderedWalkOfDenseIdsWithGaps) {
  Mesh m;
  // 61 is prime, so the multiples of 37 give distinct remainders and the ids arrive scattered: 1,
  // 38, 14 and so on. The id left out is 25, which i = 60 would have produced.
  for (int i = 0; i < 60; i++) m.createVertex((i * 37) % 61 + 1);  // 60 of the ids 1..61
  int previous = 0, n = 0;
  for (Vertex* v : m.orderedVertices()) {
    EXPECT_GT(v->id, previous);
    previous = v->id;
    n++;
  }
  EXPECT_EQ(n, 60);
}

TEST(Mesh, IdsFromTwoToTheTwentyThreeWarnOnce) {
  Mesh m;
  m.createVertex(8388607);
  StderrCapture quiet;
  for (Vertex* v : m.orderedVertices()) (void)v;
  // 8388607 is 2^23 - 1, the largest id that passes without a warning. Calling text() here also
  // restores standard error before the second capture redirects it again.
  EXPECT_EQ(quiet.text(), "");
  m.createVertex(8388608);
  StderrCapture capture;
  for (int i = 0; i < 3; i++)
    for (Vertex* v : m.orderedVertices()) (void)v;
  std::string err = capture.text();
  EXPECT_EQ(err.find("assertion warning: assertw1(vi<(1<<23))"), 0u) << err;
  // The first newline is also the last character, so three walks printed a single line.
  EXPECT_EQ(err.find('\n'), err.size() - 1);  // one line only
}

TEST(Mesh, ClearEmptiesAndRestartsIds) {
  Mesh m;
  buildOctahedron(m);
  EXPECT_EQ(m.numEdges(), 12);
  EXPECT_TRUE(m.validate());
  m.clear();
  EXPECT_EQ(m.numVertices(), 0);
  EXPECT_EQ(m.numFaces(), 0);
  EXPECT_EQ(m.numEdges(), 0);
  EXPECT_EQ(addFace(m, {1, 2, 3})->id, 1);
  // The face's representative is its last side, 3->1, whose edge is the third one made.
  EXPECT_EQ(m.herep(m.idface(1))->edge->id, 3);  // edge ids restarted too
}

// Each case damages a valid mesh in one way and repairs it afterwards;
// validate must report the damage (and not crash) and name the broken check.
TEST(MeshValidate, ReportsBrokenMeshes) {
  // The functions are lambdas without captures, so whatever a damage step overwrites travels to
  // its repair through saved. The first case saves the damaged half-edge itself and finds the lost
  // partner again with a query. The id cases need no saved value, since idface and idvertex still
  // find the record under its old id.
  struct Case {
    const char* name;
    void (*damage)(Mesh&, void*& saved);
    void (*repair)(Mesh&, void* saved);
    const char* report;
  } cases[] = {
      {"sym cut on one side",
       [](Mesh& m, void*& s) { HEdge* h = edgeOf(m, 1, 3)->herep; s = h; h->sym = nullptr; },
       [](Mesh& m, void* s) { static_cast<HEdge*>(s)->sym = m.queryHEdge(m.idvertex(3), m.idvertex(1)); },
       "assertx(queryHEdge(v2,v1)==he->sym)"},
      {"face id changed", [](Mesh& m, void*&) { m.idface(2)->id = 9; },
       [](Mesh& m, void*) { m.idface(2)->id = 2; }, "assertx(f->id==id)"},
      {"vertex id changed", [](Mesh& m, void*&) { m.idvertex(2)->id = 7; },
       [](Mesh& m, void*) { m.idvertex(2)->id = 2; }, "assertx(v->id==id)"},
      {"herep of face in another face",
       [](Mesh& m, void*& s) { s = m.idface(1)->herep; m.idface(1)->herep = m.idface(2)->herep; },
       [](Mesh& m, void* s) { m.idface(1)->herep = static_cast<HEdge*>(s); }, "assertx(herep(f)->face==f)"},
      {"next link missing",
       [](Mesh& m, void*& s) { HEdge* h = m.idface(1)->herep; s = h->next; h->next = nullptr; },
       [](Mesh& m, void* s) { m.idface(1)->herep->next = static_cast<HEdge*>(s); },
       "assertx(he && he->next && he->prev && he->face && he->vert)"},
      {"edge record missing",
       [](Mesh& m, void*& s) { HEdge* h = m.idface(2)->herep; s = h->edge; h->edge = nullptr; },
       [](Mesh& m, void* s) { m.idface(2)->herep->edge = static_cast<Edge*>(s); }, "assertv(he->edge)"},
  };
  for (const Case& c : cases) {
    Mesh m;
    addFace(m, {1, 2, 3});
    addFace(m, {1, 3, 4});
    ASSERT_TRUE(m.validate());
    void* saved = nullptr;
    c.damage(m, saved);
    StderrCapture capture;
    EXPECT_FALSE(m.validate()) << c.name;
    std::string err = capture.text();
    EXPECT_NE(err.find(c.report), std::string::npos) << c.name << "\n" << err;
    c.repair(m, saved);
    // A valid mesh after the repair shows that the single damage caused the failure, and the mesh
    // is whole again when it is destroyed.
    EXPECT_TRUE(m.validate()) << c.name;
  }
}

// The extra checks of DEBUG >= 1 and the full validation of DEBUG >= 3.
class MeshDebugLevel : public ::testing::Test {
 protected:
  // The level is global; without this a raised level would carry over into tests that run later.
  void TearDown() override { meshDebugLevel = saved; }
  // Initialised when the fixture is constructed, before the test body can change the level.
  int saved = meshDebugLevel;
};

TEST_F(MeshDebugLevel, OneChecksCreationArguments) {
  Mesh m;
  addFace(m, {1, 2, 3});
  // Raised only after the setup, so the capture sees just the duplicate id 2.
  meshDebugLevel = 1;
  StderrCapture capture;
  m.createVertex(2);
  std::string err = capture.text();
  EXPECT_NE(err.find("Fatal assertion error: assertx(!id2vertex.contains(id))"), std::string::npos) << err;
  meshDebugLevel = 0;
  StderrCapture quiet;
  m.createVertex(5);
  EXPECT_EQ(quiet.text(), "");
}

TEST_F(MeshDebugLevel, ThreeValidatesAfterEveryFace) {
  Mesh m;
  addFace(m, {1, 2, 3});
  m.idvertex(1)->id = 8;  // damage that only a validation notices
  meshDebugLevel = 3;
  StderrCapture capture;
  addFace(m, {4, 5, 6});
  std::string err = capture.text();
  // The new face does not touch vertex 1, so this report can only come from checking the whole
  // mesh.
  EXPECT_NE(err.find("assertx(v->id==id)"), std::string::npos) << err;
  m.idvertex(1)->id = 1;
  // An edit validates once, at its end, not while its kept sides exist.
  StderrCapture edit;
  // The level is still 3, and the id was put back above, so any output here would come from the
  // split itself.
  m.centerSplitFace(m.idface(1));
  EXPECT_EQ(edit.text(), "");
}

// The first half-edge of v's list with head w, found by walking the list.
static HEdge* walkList(Vertex* v, Vertex* w) {
  for (HEdge* h : v->hedges)
    if (h->vert == w) return h;
  return nullptr;
}

// Queries and corners agree with walks of the lists, and the mesh is valid.
static void expectListsAnswer(Mesh& m, const std::string& step) {
  // Covers all ordered pairs, including unconnected ones and a vertex with itself, where both
  // sides must give null.
  for (Vertex* v : m.vertices())
    for (Vertex* w : m.vertices()) ASSERT_EQ(m.queryHEdge(v, w), walkList(v, w)) << step;
  // The corner of a vertex in a face is the half-edge of that face whose head is the vertex.
  for (Face* f : m.faces())
    for (HEdge* h : m.hedges(f)) ASSERT_EQ(m.corner(h->vert, f), h) << step;
  EXPECT_TRUE(m.validate()) << step;
}

// A vertex of valence 300 (its list is indexed) through creation, removal
// and every edit around it, with the extra checks of DEBUG=1 on: every
// answer is the one the list gives, and the list keeps its order.
TEST_F(MeshDebugLevel, HighValenceVertexAnswersLikeItsList) {
  const int n = 300;
  Mesh m;
  // Makes a closed fan: face k - 1 is {1, k, k + 1}, and the last, face 300, is {1, 301, 2}.
  for (int k = 2; k <= n + 1; k++) addFace(m, {1, k, k == n + 1 ? 2 : k + 1});
  meshDebugLevel = 1;
  StderrCapture capture;
  Vertex* centre = m.idvertex(1);
  Ids order;
  for (Face* f : m.faces(centre)) order.push_back(f->id);
  ASSERT_EQ(int(order.size()), n);
  for (int i = 0; i < n; i++) ASSERT_EQ(order[i], n - i);  // newest first
  expectListsAnswer(m, "built");
  for (int id = 3; id <= n; id += 3) m.destroyFace(m.idface(id));
  expectListsAnswer(m, "every third face destroyed");
  Face* last = nullptr;
  // Refills the gaps: destroyed face id had k = id + 1, so ids 3, 6, ..., 300 correspond to k = 4,
  // 7, ..., 301.
  for (int k = 4; k <= n + 1; k += 3) last = addFace(m, {1, k, k == n + 1 ? 2 : k + 1});
  expectListsAnswer(m, "faces made again");
  EXPECT_EQ(*m.faces(centre).begin(), last);  // the newest face is on top
  // The later steps go on using centre, so the collapse has to keep it and remove vertex 50. The
  // edits work on spokes far apart (50, 100, 150, 200 and 20), so each still finds its edge or
  // vertices after the ones before.
  m.collapseEdge(edgeOf(m, 1, 50), centre);
  expectListsAnswer(m, "spoke collapsed");
  m.splitEdge(edgeOf(m, 1, 100), 0);
  expectListsAnswer(m, "spoke split");
  m.swapEdge(edgeOf(m, 1, 150));
  expectListsAnswer(m, "spoke swapped");
  m.splitVertex(centre, m.idvertex(200), m.idvertex(20), 0);
  expectListsAnswer(m, "centre split");
  // None of the extra argument checks may have fired during the removals, the refilling or the
  // edits.
  EXPECT_EQ(capture.text(), "");
  m.clear();
  EXPECT_EQ(m.numVertices(), 0);
  EXPECT_EQ(m.numEdges(), 0);
}

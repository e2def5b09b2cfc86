// GMesh editing operations: positions, flags and strings carried through
// them, and the record stream that replays them.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "mesh/StderrCapture.h"
#include "utils/Mesh_GMesh.h"

namespace {

// A 3 x 3 grid of vertices (ids 1..9 at (column, row, 0)); vertex 5 is the
// only interior one. Each cell is split along the diagonal to its far corner.
std::string gridText() {
  // Face ids run from 1 to 8, two per cell. The first cell has a = 1, b = 2, d = 4, e = 5 and
  // gives the faces (1,2,5) and (1,5,4). All are wound the same way, so neighbouring faces run
  // along their shared edge in opposite directions.
  std::string s;
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++)
      s += "Vertex " + std::to_string(r * 3 + c + 1) + " " + std::to_string(c) + " " +
           std::to_string(r) + " 0\n";
  int f = 1;
  for (int r = 0; r < 2; r++) {
    for (int c = 0; c < 2; c++) {
      int a = r * 3 + c + 1, b = a + 1, d = a + 3, e = d + 1;
      s += "Face " + std::to_string(f++) + " " + std::to_string(a) + " " + std::to_string(b) +
           " " + std::to_string(e) + "\n";
      s += "Face " + std::to_string(f++) + " " + std::to_string(a) + " " + std::to_string(e) +
           " " + std::to_string(d) + "\n";
    }
  }
  return s;
}

void readText(GMesh& mesh, const std::string& text) {
  std::istringstream is(text);
  mesh.read(is);
}

// The text doubles as a snapshot: two meshes, or one mesh before and after an edit, are compared
// by it.
std::string writeText(const GMesh& mesh) {
  std::ostringstream os;
  mesh.write(os);
  return os.str();
}

// The tests look edges up by vertex ids after an edit instead of keeping pointers, since an edit
// can destroy or replace the edge.
Edge* edge(GMesh& mesh, int a, int b) {
  return mesh.queryEdge(mesh.idvertex(a), mesh.idvertex(b));
}

TEST(GMeshEdit, collapsePlacesTheKeptVertexByBoundary) {
  struct Case {
    int vs, vt;
    Point3 expected;
  } cases[] = {
      {5, 6, Point3(2, 1, 0)},    // interior kept, boundary gone: the boundary position
      {6, 5, Point3(2, 1, 0)},    // boundary kept, interior gone: stays
      {1, 2, Point3(0.5, 0, 0)},  // both on the boundary: the midpoint
  };
  for (const Case& c : cases) {
    GMesh mesh;
    readText(mesh, gridText());
    Edge* e = edge(mesh, c.vs, c.vt);
    // An illegal collapse is only reported and leaves the mesh as it was, so legality is checked
    // first to make a bad case fail here.
    ASSERT_TRUE(e && mesh.legalEdgeCollapse(e));
    mesh.collapseEdge(e, mesh.idvertex(c.vs));
    EXPECT_EQ(c.expected, mesh.idvertex(c.vs)->point) << c.vs << " " << c.vt;
    EXPECT_FALSE(mesh.idvertex(c.vt));
    EXPECT_TRUE(mesh.validate());
  }
}

TEST(GMeshEdit, collapseMovesSharpEdgesOffTheBoundary) {
  GMesh mesh;
  readText(mesh, gridText() + "Edge 6 2 {sharp}\nEdge 6 3 {sharp}\n");
  mesh.collapseEdge(edge(mesh, 5, 6), mesh.idvertex(5));
  // Vertex 6 merges into 5, so the sharp edge 6-2 falls together with 5-2, which has a face on
  // both sides and takes over the flag.
  EXPECT_TRUE(edge(mesh, 5, 2)->flags & GMesh::sharpFlag);
  ASSERT_TRUE(mesh.isBoundary(edge(mesh, 5, 3)));
  // The edge 6-3 becomes 5-3 with only one face, and a boundary edge does not receive the flag.
  EXPECT_FALSE(edge(mesh, 5, 3)->flags & GMesh::sharpFlag);
}

// The face (3,10,1) makes 3 a neighbour of both ends of 1-2: the collapse is
// refused with its report, and positions and flags stay as they were.
TEST(GMeshEdit, refusedCollapseChangesNothing) {
  GMesh mesh;
  // 1 and 2 now share the neighbour 3 without a face (1,2,3), so merging them would make two
  // different edges fall together. The sharp edge 1-3 is one of those, which makes it a good
  // witness that no flags were moved.
  readText(mesh, gridText() + "Vertex 10 1 -1 0\nFace 9 3 10 1\nEdge 1 3 {sharp}\n");
  std::string before = writeText(mesh);
  StderrCapture capture;
  mesh.collapseEdge(edge(mesh, 1, 2), mesh.idvertex(1));
  EXPECT_EQ(capture.text().find("Fatal assertion error: assertx(legalEdgeCollapse(e))"), 0u);
  EXPECT_EQ(before, writeText(mesh));
  EXPECT_TRUE(edge(mesh, 1, 3)->flags & GMesh::sharpFlag);
}

TEST(GMeshEdit, splitEdgeCarriesSharpnessAndFaceStrings) {
  GMesh mesh;
  readText(mesh,
           "Vertex 1 0 0 0\nVertex 2 2 0 0\nVertex 3 1 1 0\nVertex 4 1 -1 0\n"
           "Face 1 1 2 3 {a}\nFace 2 2 1 4 {b}\nEdge 1 2 {sharp}\n");
  Vertex* vn = mesh.splitEdge(edge(mesh, 1, 2), 10);
  ASSERT_EQ(10, vn->id);
  EXPECT_EQ(Point3(1, 0, 0), vn->point);
  EXPECT_TRUE(edge(mesh, 1, 10)->flags & GMesh::sharpFlag);
  EXPECT_TRUE(edge(mesh, 10, 2)->flags & GMesh::sharpFlag);
  // Both faces beside 10-3 are halves of face 1 and both beside 10-4 are halves of face 2, so each
  // half must carry the string of its parent.
  for (Face* f : mesh.faces(edge(mesh, 10, 3))) EXPECT_STREQ("a", f->string);
  for (Face* f : mesh.faces(edge(mesh, 10, 4))) EXPECT_STREQ("b", f->string);
  EXPECT_TRUE(mesh.validate());
}

TEST(GMeshEdit, swapKeepsOnlyASharedFaceString) {
  for (bool same : {true, false}) {
    GMesh mesh;
    readText(mesh, std::string("Vertex 1 0 0 0\nVertex 2 2 0 0\nVertex 3 1 1 0\nVertex 4 1 -1 0\n") +
                       "Face 1 1 2 3 {a}\nFace 2 2 1 4 {" + (same ? "a" : "b") + "}\n");
    // The swap replaces edge 1-2 by 3-4, and each new face covers part of both old ones. A string
    // is kept only where the two old faces agree on it.
    Edge* e = mesh.swapEdge(edge(mesh, 1, 2));
    ASSERT_TRUE(e);
    for (Face* f : mesh.faces(e)) {
      if (same) {
        EXPECT_STREQ("a", f->string);
      } else {
        EXPECT_EQ(nullptr, f->string);
      }
    }
  }
}

TEST(GMeshEdit, centerSplitAveragesCornerValues) {
  const std::string pentagon =
      "Vertex 1 0 0 0 {rgb=(1 0 0)}\nVertex 2 2 0 0 {rgb=(0 1 0)}\nVertex 3 3 3 0\n"
      "Vertex 4 1 4 0\nVertex 5 -1 3 0\nFace 1 1 2 3 4 5 {m=1}\n"
      "Corner 3 1 {rgb=(0 0 1) uv=(1 1)}\nCorner 4 1 {rgb=(1 1 1)}\n";
  for (bool allCorners : {true, false}) {
    GMesh mesh;
    readText(mesh, pentagon + (allCorners ? "Corner 5 1 {rgb=(1 1 0)}\n" : ""));
    Vertex* vn = mesh.centerSplitFace(mesh.idface(1));
    EXPECT_EQ(Point3(1, 2, 0), vn->point);
    if (allCorners) {
      // A corner value goes before the vertex value: red is (1+0+0+1+1)/5 = 0.6, green also 3/5,
      // blue 2/5. uv is left out because only one corner has it.
      EXPECT_STREQ("rgb=(0.600000 0.600000 0.400000)", vn->string);
    } else {
      // Vertex 5 has no rgb on its corner or on itself, so there is no average and the new vertex
      // gets no string.
      EXPECT_EQ(nullptr, vn->string);
    }
    EXPECT_EQ(5, mesh.numFaces());
    for (Face* f : mesh.faces(vn)) EXPECT_STREQ("m=1", f->string);
    Vertex* v3 = mesh.idvertex(3);
    // The old corner of vertex 3 is now divided between two triangles, and both get its full
    // string.
    for (Face* f : mesh.faces(v3)) EXPECT_STREQ("rgb=(0 0 1) uv=(1 1)", mesh.corner(v3, f)->string);
    EXPECT_TRUE(mesh.validate());
  }
}

TEST(GMeshEdit, splitVertexClearsTheSplitEdges) {
  GMesh mesh;
  readText(mesh, gridText() + "Edge 5 2 {sharp}\nEdge 5 8 {sharp}\n");
  Vertex* vn = mesh.splitVertex(mesh.idvertex(5), mesh.idvertex(2), mesh.idvertex(8), 0);
  ASSERT_TRUE(vn);
  // Vertex 5 is split along its edges to 2 and 8. Both were sharp before, so an empty string and
  // zero flags show that the split cleared them.
  for (int w : {2, 8}) {
    Edge* e = edge(mesh, 5, w);
    ASSERT_TRUE(e);
    EXPECT_EQ(nullptr, e->string);
    EXPECT_EQ(0, e->flags);
  }
}

// Every edit with its replay line: replaying the lines on the original mesh
// gives the same mesh.
TEST(GMeshEdit, recordStreamReplaysTheEdits) {
  GMesh mesh;
  readText(mesh, gridText() + "Edge 5 9 {sharp}\nEdge 4 5 {crease}\n");
  std::ostringstream record;
  // Set after the grid is read, so the record holds the edits alone and can be appended to the
  // same starting text.
  mesh.recordStream = &record;
  // An id of 0 lets the mesh choose: with vertices 1 to 9 in use it takes 10, and the record names
  // that id so the replay gets the same one.
  Vertex* v10 = mesh.splitEdge(edge(mesh, 5, 9), 0);
  mesh.swapEdge(mesh.orderedEdge(mesh.idvertex(1), mesh.idvertex(5)));
  // This moves 5 onto the boundary, before the next split passes null for its second neighbour.
  // The record writes that null as 0.
  mesh.collapseEdge(edge(mesh, 5, 6), mesh.idvertex(5));
  mesh.splitVertex(mesh.idvertex(5), mesh.idvertex(4), nullptr, 20);
  mesh.setPoint(v10, Point3(7, 7, 7));
  Face* f = *mesh.faces().begin();
  Array<Vertex*> ring;
  // The corners must be read before the face is destroyed, because they are needed to build it
  // again below.
  mesh.faceVertices(f, ring);
  mesh.destroyFace(f);
  mesh.createVertex(30);
  mesh.createFace(ring);
  mesh.destroyVertex(mesh.idvertex(30));
  // record is declared after mesh and so is destroyed first; clearing the pointer keeps the mesh
  // from holding a dead stream.
  mesh.recordStream = nullptr;
  for (const char* line : {"Espl 5 9 10\n", "Eswa 1 5\n", "Ecol 5 6\n", "Vspl 5 4 0 20\n",
                           "MVertex 10  7 7 7\n", "DFace ", "CVertex 30\n", "DVertex 30\n"})
    EXPECT_NE(std::string::npos, record.str().find(line)) << line << " in\n" << record.str();
  GMesh replay;
  StderrCapture err;
  readText(replay, gridText() + "Edge 5 9 {sharp}\nEdge 4 5 {crease}\n" + record.str());
  EXPECT_EQ("", err.text());
  // Equal text means that the ids match too, so later lines in the record referred to the same
  // elements as in the original run.
  EXPECT_EQ(writeText(mesh), writeText(replay));
  EXPECT_TRUE(replay.validate());
}

}  // namespace

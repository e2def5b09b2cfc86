// The .m format: what the records build, write-then-read round trips, the
// shared real meshes, and a valid mesh after reading damaged input.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "mesh/StderrCapture.h"
#include "utils/Mesh_GMesh.h"

namespace {

// Reading adds to what the mesh already holds, so a test can call this repeatedly to apply further
// records.
void readText(GMesh& mesh, const std::string& text) {
  std::istringstream is(text);
  mesh.read(is);
}

// Ids are listed from the stored first corner without rotation, so comparisons also check where
// the ring starts. The face must exist.
std::string ring(const GMesh& mesh, int faceId) {
  std::string s;
  for (Vertex* v : mesh.vertices(mesh.idface(faceId))) s += (s.empty() ? "" : " ") + std::to_string(v->id);
  return s;
}

std::string writeText(const GMesh& mesh) {
  std::ostringstream os;
  mesh.write(os);
  return os.str();
}

TEST(MeshFormat, recordsBuildTheMesh) {
  GMesh mesh;
  // "Face 0" asks for the next free id and becomes face 1. The comment, the indented record, the
  // blank line and the "vt" line must not disturb the records around them.
  readText(mesh,
           "# a comment line\n"
           "Vertex 1 0 0 0 {rgb=(1 0 0) cusp}\n"
           "   Vertex 2  1 0 0\n"
           "\n"
           "Vertex 3 0 1 0\nVertex 4 1 1 0\n"
           "Face 0 1 2 3 {mat=2}\n"
           "Face 7 3 2 4\n"
           "Edge 2 3 {sharp}\n"
           "Corner 3 7 {uv=(0 1)}\n"
           "MVertex 4 2 2 0.5\n"
           "vt 0.5 0.5\n");
  // Stops the test here if a vertex is missing, since the lookups below are dereferenced.
  ASSERT_EQ(4, mesh.numVertices());
  Vertex* v1 = mesh.idvertex(1);
  EXPECT_STREQ("rgb=(1 0 0) cusp", v1->string);
  EXPECT_TRUE(v1->flags & GMesh::cuspFlag);
  EXPECT_FALSE(mesh.idvertex(2)->flags & GMesh::cuspFlag);
  EXPECT_EQ(Point3(2, 2, 0.5), mesh.idvertex(4)->point);
  EXPECT_EQ("1 2 3", ring(mesh, 1));
  EXPECT_STREQ("mat=2", mesh.idface(1)->string);
  EXPECT_EQ("3 2 4", ring(mesh, 7));
  Edge* e = mesh.queryEdge(mesh.idvertex(2), mesh.idvertex(3));
  EXPECT_STREQ("sharp", e->string);
  EXPECT_TRUE(e->flags & GMesh::sharpFlag);
  // Naming the ends in the other order reaches the same edge. The new attributes replace the old
  // string as a whole, and the sharp flag goes with it.
  readText(mesh, "Edge 3 2 {crease=1}\n");
  EXPECT_STREQ("crease=1", e->string);
  EXPECT_FALSE(e->flags & GMesh::sharpFlag);
  readText(mesh, "Edge 3 2\n");  // without attributes nothing changes
  EXPECT_STREQ("crease=1", e->string);
  EXPECT_STREQ("uv=(0 1)", mesh.corner(mesh.idvertex(3), mesh.idface(7))->string);
  EXPECT_TRUE(mesh.validate());
}

TEST(MeshFormat, objLines) {
  GMesh mesh;
  // The second face repeats the sides of the first and is refused, yet it uses up id 2, so the
  // third becomes face 3. Only the number before the first slash selects a vertex.
  readText(mesh, "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf 1/1/1 2/2/2 3/3/3\nf 1 2 3\nf 3//1 2//2 4//3\n");
  EXPECT_EQ(4, mesh.numVertices());
  EXPECT_EQ("1 2 3", ring(mesh, 1));
  EXPECT_EQ(nullptr, mesh.idface(2));  // rejected, but the id was used
  EXPECT_EQ("3 2 4", ring(mesh, 3));
  EXPECT_EQ(Point3(1, 1, 0), mesh.idvertex(4)->point);
  // Relative indices count back from the last "v" line read so far.
  GMesh relative;
  StderrCapture err;
  // With three vertices read, -3 -2 -1 means 1 2 3; after the fourth, -2 -3 -1 means 3 2 4.
  readText(relative, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf -3 -2 -1\nv 1 1 0\nf -2/-2/-2 -3//-3 -1\n");
  EXPECT_EQ("", err.text());
  EXPECT_EQ("1 2 3", ring(relative, 1));
  EXPECT_EQ("3 2 4", ring(relative, 2));
  EXPECT_TRUE(relative.validate());
}

// Each refused face record is counted, whatever it reports; the counts start
// again with every stream read.
TEST(MeshFormat, refusedFacesAreCounted) {
  GMesh mesh;
  StderrCapture err;
  readText(mesh,
           "Vertex 1 0 0 0\nVertex 2 1 0 0\nVertex 3 0 1 0\nVertex 4 1 1 0\n"
           "Face 1 1 2 3\n"
           "Face 2 1 2 4\nFace 3 2 3 4\n"          // sides 1->2 and 2->3 are taken
           "Face 4 1 2\nFace 5 1 4 1\nFace 6 1 9 2\n"  // too short, 1 twice, no vertex 9
           "Face 7 3 2 4\nFace 1 2 1 4\n");          // made; id 1 in use
  EXPECT_EQ(2, mesh.numFaces());
  // Faces 2 to 6 and the second face 1 are refused. Only faces 2 and 3 count as sideTaken; the
  // others fail for a different reason but are still in the total.
  EXPECT_EQ(6, mesh.refusedFaces.total);
  EXPECT_EQ(2, mesh.refusedFaces.sideTaken);
  readText(mesh, "Face 8 1 3 4\n");
  EXPECT_EQ(0, mesh.refusedFaces.total);
  EXPECT_EQ(0, mesh.refusedFaces.sideTaken);
}

TEST(MeshFormat, illegalObjFacePrintsTheLine) {
  GMesh mesh;
  // The illegal line goes to standard output, apart from the assertion report on standard error,
  // so the two are captured separately.
  testing::internal::CaptureStdout();
  {
    StderrCapture err;
    readText(mesh, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/4 2/5 3/6\nf 1/4 2/5 3/6\n");
  }
  // The first face is legal and only its repetition is printed. The slashes and the numbers after
  // them show as blanks because scanning has already overwritten them.
  EXPECT_EQ("illegal line: f 1   2   3  \n", testing::internal::GetCapturedStdout());
}

TEST(MeshFormat, streamStopsAtEndMeshAndCutsLongLines) {
  GMesh mesh;
  // The 9 lies beyond the part of the line that is kept, so the vertex is read from its first
  // three coordinates.
  std::string longLine = "Vertex 2 1 2 3 " + std::string(3000, ' ') + "9\n";
  std::istringstream is("Vertex 1 0 0 0\n" + longLine + "EndMesh\nVertex 3 0 0 0\n");
  mesh.read(is);
  EXPECT_EQ(2, mesh.numVertices());
  EXPECT_EQ(Point3(1, 2, 3), mesh.idvertex(2)->point);
  std::string rest;  // the EndMesh line is taken, up to its newline
  std::getline(is, rest);
  EXPECT_EQ("", rest);
  std::getline(is, rest);
  EXPECT_EQ("Vertex 3 0 0 0", rest);
  // A line longer than 1999 + 9999 characters: its far end is read as a line.
  std::istringstream huge("Vertex 5 0 0 0 " + std::string(12000, 'x') + " Vertex 6 0 0 0\n");
  // Before "Vertex 6" stand 15 + 12000 characters, more than the 11998 that are taken as one line.
  // The remainder therefore starts with leftover x's and is reported as unreadable, and vertex 6
  // is not made.
  StderrCapture err;
  mesh.read(huge);
  EXPECT_TRUE(mesh.idvertex(5));
  EXPECT_FALSE(mesh.idvertex(6));
  EXPECT_NE(std::string::npos, err.text().find("cannot parse line"));
}

TEST(MeshFormat, writeLayout) {
  GMesh mesh;
  // The vertices are given out of order and written by ascending id. Of the edges and corners,
  // only those with attributes appear in the output.
  readText(mesh,
           "Vertex 2 0.5 0 0\nVertex 1 0 0 0 {cusp}\nVertex 3 0 1 0\n"
           "Face 5 1 2 3 {m=1}\nEdge 1 2 {sharp}\nCorner 2 5 {uv=(1 0)}\n");
  EXPECT_EQ(
      "Vertex 1  0 0 0 {cusp}\n"
      "Vertex 2  0.5 0 0\n"
      "Vertex 3  0 1 0\n"
      "Face 5  1 2 3 {m=1}\n"
      "Edge 1 2 {sharp}\n"
      "Corner 2 5 {uv=(1 0)}\n",
      writeText(mesh));
}

TEST(MeshFormat, writeThenReadRoundTrips) {
  GMesh mesh;
  readText(mesh,
           "Vertex 1 0.125 -3 1e-7 {rgb=(1 0 0) cusp}\nVertex 4 1 0 0\nVertex 9 0 1 0\n"
           "Vertex 10 1 1 1\nFace 3 1 4 9 {mat=\"a b\"}\nFace 8 9 4 10\n"
           "Edge 4 9 {sharp crease=2}\nCorner 10 8 {uv=(0.5 0.25)}\nCorner 1 3 {n}\n");
  // The ids have gaps, and equal text after the second write shows that they survived along with
  // coordinates and attributes.
  std::string first = writeText(mesh);
  GMesh copy;
  readText(copy, first + "EndMesh\n");
  EXPECT_EQ(first, writeText(copy));
  EXPECT_TRUE(copy.idvertex(1)->flags & GMesh::cuspFlag);
  EXPECT_TRUE(copy.edgeBetween(copy.idvertex(4), copy.idvertex(9))->flags & GMesh::sharpFlag);
  EXPECT_TRUE(copy.validate());
}

struct RealMesh {
  const char* name;
  // The boundary count is 0 for a closed surface; of these meshes only the elephant has holes.
  int vertices, faces, boundaryEdges;
};

TEST(MeshFormat, realMeshes) {
  const RealMesh meshes[] = {
      {"bunny.m", 1839, 3674, 0},          {"cow.m", 2904, 5804, 0},
      {"cow.obj", 2904, 5804, 0},          {"cube_quad.m", 8, 6, 0},
      {"double-torus-example.m", 231, 220, 0}, {"elephant-with-holes.m", 2798, 4463, 1353},
      {"fandisk.m", 6475, 12946, 0},       {"mpi.m", 90, 52, 0},
  };
  for (const RealMesh& m : meshes) {
    // Binary mode passes the line endings to the reader as they are in the file.
    std::ifstream is(std::string(MESHVIEW_TESTDATA) + "/meshes/" + m.name, std::ios::binary);
    ASSERT_TRUE(is) << m.name;
    GMesh mesh;
    // The level is a global, so it is put back after the read for the sake of later tests.
    int savedPoolLevel = poolDebugLevel;
    poolDebugLevel = 0;  // no chunk lines when DEBUG >= 3
    StderrCapture err;
    mesh.read(is);
    std::string reports = err.text();
    poolDebugLevel = savedPoolLevel;
    EXPECT_EQ("", reports) << m.name;
    EXPECT_EQ(m.vertices, mesh.numVertices()) << m.name;
    EXPECT_EQ(m.faces, mesh.numFaces()) << m.name;
    int boundary = 0;
    // Adds 1 for a boundary edge and 0 for any other.
    for (Edge* e : mesh.edges()) boundary += mesh.isBoundary(e);
    EXPECT_EQ(m.boundaryEdges, boundary) << m.name;
    EXPECT_TRUE(mesh.validate()) << m.name;
    // Writing and reading back gives the same text.
    std::string text = writeText(mesh);
    GMesh copy;
    readText(copy, text);
    EXPECT_EQ(text, writeText(copy)) << m.name;
  }
}

// Damaged copies of a real mesh (lines cut, digits changed, records
// duplicated, replay records on the vertices of nearby faces or on arbitrary
// ids) always leave a valid mesh.
TEST(MeshFormat, damagedInputLeavesAValidMesh) {
  std::ifstream is(std::string(MESHVIEW_TESTDATA) + "/meshes/double-torus-example.m",
                   std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(is)), {});
  ASSERT_FALSE(text.empty());
  const char* const inserts[] = {"Ecol ", "Eswa ", "Espl ", "Vspl ", "DVertex ", "DFace ",
                                 "Face ", "f ", "Corner ", "Edge ", "CVertex ", "MVertex "};
  unsigned seed = 12345;
  // A small generator with a fixed seed, so every run damages the file in the same way. Unsigned
  // arithmetic wraps by definition. The low 8 bits are dropped because they repeat after short
  // periods, and n must not be 0.
  auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  int applied = 0;  // replays that changed the mesh
  for (int round = 0; round < 100; round++) {
    std::string damaged;
    std::istringstream lines(text);
    std::string line;
    // These keep their values between lines, and a partly matching line may overwrite some of
    // them.
    int a = 1, b = 2, c = 3;  // vertices of the last face read
    while (std::getline(lines, line)) {
      // Three of the twelve outcomes change something: the line is cut, one character becomes a
      // digit, or the line is added here and again below.
      switch (next(12)) {
        case 0: line = line.substr(0, next(unsigned(line.size()) + 1)); break;
        case 1: if (!line.empty()) line[next(unsigned(line.size()))] = char('0' + next(10)); break;
        case 2: damaged += line + "\n"; break;
        default: break;
      }
      damaged += line + "\n";
      int id;
      // Follows about one in three readable faces with a replay on its own first vertices, which
      // are likely to share an edge, so that many replays are legal.
      if (std::sscanf(line.c_str(), "Face %d %d %d %d", &id, &a, &b, &c) == 4 && next(3) == 0) {
        std::string ring = std::to_string(a) + " " + std::to_string(b) + " ";
        const char* const replays[] = {"Ecol ", "Eswa ", "Espl ", "Vspl "};
        const char* op = replays[next(4)];
        // Vspl gets the third vertex as its second side about half the time and 0 otherwise; the
        // other operations always get 0 there.
        damaged += op + ring + (op[0] == 'V' && next(2) ? std::to_string(c) : "0") + " 0\n";
      } else if (next(10) == 0) {
        std::string rec = inserts[next(12)];
        // Ids from 0 to 239 run slightly past the 231 vertices and 220 faces of this mesh, so some
        // records name elements that do not exist.
        for (int k = 0; k < 4; k++) rec += std::to_string(next(240)) + " ";
        damaged += rec + "\n";
      }
    }
    GMesh mesh;
    std::ostringstream record;
    // Collects the replay records that were carried out, which is how the loop below learns that
    // an operation took effect.
    mesh.recordStream = &record;
    // Damaged lines produce many reports on both streams; they are captured and dropped, since
    // only the state of the mesh matters here.
    testing::internal::CaptureStdout();
    StderrCapture err;
    readText(mesh, damaged);
    err.text();
    testing::internal::GetCapturedStdout();
    for (const char* op : {"Ecol", "Eswa", "Espl", "Vspl"})
      if (record.str().find(op) != std::string::npos) applied++;
    ASSERT_TRUE(mesh.validate()) << "round " << round;
  }
  // Each round adds at most 4, one for each kind of operation found in its record, so the maximum
  // is 400. The bound fails a run in which nearly all replays were refused.
  EXPECT_GT(applied, 50);
}

}  // namespace

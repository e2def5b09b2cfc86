// ViewerMesh: loading with and without a header, normals, bounding box,
// snapping and transforming.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mesh/MeshBuilders.h"
#include "mesh/StderrCapture.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

const char* const kTriangles =
    "Vertex 1 0 0 0\nVertex 2 1 0 0\nVertex 3 0 1 0\nVertex 4 1 1 0\n"
    "Face 1 1 2 3\nFace 2 3 2 4\n";

void load(ViewerMesh& mesh, const std::string& text) {
  std::istringstream is(text);
  StderrCapture err;
  mesh.load(is);
}

TEST(ViewerMesh, plainFilesKeepTheirFirstRecords) {
  const Rgb color(0.5, 0.51, 0.52);
  for (const char* text : {kTriangles, "# comment\nVertex 1 0 0 0\nVertex 2 1 0 0\n"
                                       "Vertex 3 0 1 0\nVertex 4 1 1 0\nFace 1 1 2 3\nFace 2 3 2 4\n",
                           "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf 1 2 3\nf 3 2 4\n"}) {
    ViewerMesh mesh;
    mesh.meshColor = color;
    load(mesh, text);
    EXPECT_EQ(4, mesh.numVertices()) << text;
    EXPECT_EQ(2, mesh.numFaces()) << text;
    for (Vertex* v : mesh.vertices()) EXPECT_EQ(color, v->color) << text;
    EXPECT_EQ(color, mesh.meshColor);
    EXPECT_TRUE(mesh.normalsStale);
  }
}

TEST(ViewerMesh, pmeshLiteIsRenumbered) {
  ViewerMesh mesh;
  load(mesh, "PMeshLite\nVertex 5 0 0 0\nVertex 9 1 0 0\nVertex 12 0 1 0\nFace 4 5 9 12\n");
  ASSERT_EQ(3, mesh.numVertices());
  for (int id = 1; id <= 3; id++) {
    ASSERT_TRUE(mesh.idvertex(id));
    EXPECT_EQ(mesh.meshColor, mesh.idvertex(id)->color);
  }
  EXPECT_EQ(Point3(1, 0, 0), mesh.idvertex(2)->point);
  EXPECT_TRUE(mesh.idface(1));
}

TEST(ViewerMesh, colourHeader) {
  ViewerMesh mesh;
  load(mesh,
       "x 3 1 0 0 0 1 0 0 0 1 Color 0.1 0.2 0.3 end\n"
       "Vertex 7 0 0 0\nVertex 2 1 0 0\nVertex 5 0 1 0\n");
  EXPECT_EQ(Rgb(0.1, 0.2, 0.3), mesh.meshColor);
  EXPECT_EQ(Rgb(1, 0, 0), mesh.idvertex(2)->color);
  EXPECT_EQ(Rgb(0, 1, 0), mesh.idvertex(5)->color);
  EXPECT_EQ(Rgb(0, 0, 1), mesh.idvertex(7)->color);
  // Fewer colours than vertices: the others keep theirs.
  load(mesh, "x 1 1 0 0 end\nVertex 1 0 0 0\nVertex 2 1 0 0\n");
  EXPECT_EQ(Rgb(1, 0, 0), mesh.idvertex(1)->color);
  EXPECT_EQ(Rgb(), mesh.idvertex(2)->color);
  EXPECT_EQ(Rgb(0.1, 0.2, 0.3), mesh.meshColor);
}

TEST(ViewerMesh, unopenedFileGivesAnEmptyMesh) {
  ViewerMesh mesh;
  load(mesh, kTriangles);
  std::ifstream missing("/nonexistent/mesh.m", std::ios::binary);
  StderrCapture err;
  mesh.load(missing);
  EXPECT_EQ(0, mesh.numVertices());
  EXPECT_EQ(0, mesh.numFaces());
  // A directory opens but every read of it fails: an empty mesh and a bad
  // stream, not a crash.
  load(mesh, kTriangles);
  std::ifstream directory(MESHVIEW_TESTDATA, std::ios::binary);
  ASSERT_TRUE(directory.is_open());
  mesh.load(directory);
  EXPECT_EQ(0, mesh.numVertices());
  EXPECT_TRUE(directory.bad());
}

// A cube of 8 vertices and 12 triangles.
std::string cubeText() {
  std::string s;
  for (int i = 0; i < 8; i++)
    s += "Vertex " + std::to_string(i + 1) + " " + std::to_string(i & 1) + " " + std::to_string(i >> 1 & 1) + " " +
         std::to_string(i >> 2) + "\n";
  const int quads[6][4] = {{1, 3, 4, 2}, {5, 6, 8, 7}, {1, 2, 6, 5}, {3, 7, 8, 4}, {1, 5, 7, 3}, {2, 4, 8, 6}};
  int f = 1;
  for (const auto& q : quads) {
    s += "Face " + std::to_string(f++) + " " + std::to_string(q[0]) + " " + std::to_string(q[1]) + " " +
         std::to_string(q[2]) + "\n";
    s += "Face " + std::to_string(f++) + " " + std::to_string(q[0]) + " " + std::to_string(q[2]) + " " +
         std::to_string(q[3]) + "\n";
  }
  return s;
}

// Loads text through a pipe that a child process writes: a stream that
// cannot seek.
void loadThroughPipe(ViewerMesh& mesh, const std::string& text) {
  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    for (size_t done = 0; done < text.size();) {
      ssize_t n = write(fds[1], text.data() + done, text.size() - done);
      if (n <= 0) _exit(1);
      done += size_t(n);
    }
    _exit(0);
  }
  close(fds[1]);
  {
    std::ifstream is("/proc/self/fd/" + std::to_string(fds[0]), std::ios::binary);
    StderrCapture err;
    mesh.load(is);
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Every kind of file reads through a pipe as it reads from a string; a
// byte-order mark in front changes nothing; a long run of zero bytes reads
// as an empty mesh.
TEST(ViewerMesh, pipesAndByteOrderMarks) {
  const std::string cube = cubeText();
  struct Case {
    std::string text;
    int vertices, faces;
    Rgb firstColour;
  } cases[] = {
      {cube, 8, 12, Rgb(0.8, 0.2, 0.5)},
      {"# a cube\n" + cube, 8, 12, Rgb(0.8, 0.2, 0.5)},
      {"PMeshLite\n" + cube, 8, 12, Rgb(0.8, 0.2, 0.5)},
      {"x 1 1 0 0 end\n" + cube, 8, 12, Rgb(1, 0, 0)},
      {"\xEF\xBB\xBF" + cube, 8, 12, Rgb(0.8, 0.2, 0.5)},
      {"\xEF\xBB\xBFPMeshLite\n" + cube, 8, 12, Rgb(0.8, 0.2, 0.5)},
      {"\xEF\xBB\xBFx 1 1 0 0 end\n" + cube, 8, 12, Rgb(1, 0, 0)},
      {std::string(1 << 22, '\0'), 0, 0, Rgb()},
  };
  for (const Case& c : cases) {
    const std::string name = c.text.substr(0, 12);
    ViewerMesh fromString, fromPipe;
    load(fromString, c.text);
    loadThroughPipe(fromPipe, c.text);
    for (ViewerMesh* mesh : {&fromString, &fromPipe}) {
      EXPECT_EQ(c.vertices, mesh->numVertices()) << name;
      EXPECT_EQ(c.faces, mesh->numFaces()) << name;
      if (c.vertices) {
        EXPECT_EQ(c.firstColour, mesh->idvertex(1)->color) << name;
      }
      EXPECT_TRUE(mesh->validate()) << name;
    }
  }
}

// The reader's progress: rising fractions of the bytes, then 1, for a
// stream of known size; -1 for each 2^20 lines of a pipe, then 1.
TEST(ViewerMesh, loadReportsProgress) {
  std::string text = cubeText();
  for (int i = 0; i < 300000; i++) text += "# comment\n";
  ViewerMesh mesh;
  std::vector<double> fractions;
  mesh.readProgress = [&fractions](double f) { fractions.push_back(f); };
  load(mesh, text);
  EXPECT_EQ(8, mesh.numVertices());
  ASSERT_EQ(5u, fractions.size());  // at 65 536, 131 072, 196 608 and 262 144 lines, and the end
  for (size_t i = 1; i < fractions.size(); i++) EXPECT_LT(fractions[i - 1], fractions[i]) << i;
  EXPECT_LT(0.2, fractions[0]);
  EXPECT_EQ(1.0, fractions.back());

  fractions.clear();
  std::string longer = cubeText();
  for (int i = 0; i < 1100000; i++) longer += "#\n";
  loadThroughPipe(mesh, longer);
  EXPECT_EQ(8, mesh.numVertices());
  EXPECT_EQ((std::vector<double>{-1.0, 1.0}), fractions);

  fractions.clear();
  mesh.readProgress = nullptr;
  load(mesh, text);
  EXPECT_TRUE(fractions.empty());
}

TEST(ViewerMesh, objFileLoadsLikeItsMFile) {
  ViewerMesh m, obj;
  for (auto [mesh, name] : {std::pair{&m, "cow.m"}, std::pair{&obj, "cow.obj"}}) {
    std::ifstream is(std::string(MESHVIEW_TESTDATA) + "/meshes/" + name, std::ios::binary);
    mesh->load(is);
  }
  ASSERT_EQ(2904, obj.numVertices());
  EXPECT_EQ(5804, obj.numFaces());
  for (int id : {1, 1000, 2904}) EXPECT_EQ(m.idvertex(id)->point, obj.idvertex(id)->point);
}

TEST(ViewerMesh, normals) {
  ViewerMesh mesh;
  load(mesh,
       "Vertex 1 0 0 0\nVertex 2 1 0 0\nVertex 3 0 1 0\nVertex 4 0 0 1\nVertex 5 2 0 0\n"
       "Vertex 6 3 0 0\nVertex 7 9 9 9\n"
       "Face 1 1 2 3\nFace 2 1 3 4\nFace 3 2 5 6\n");
  EXPECT_EQ(Vector3(0, 0, 1), mesh.idface(1)->normal);
  EXPECT_EQ(Vector3(1, 0, 0), mesh.idface(2)->normal);
  EXPECT_EQ(Vector3(0, 0, 0), mesh.idface(3)->normal);  // degenerate: left unnormalised
  EXPECT_EQ(Vector3(0.5, 0, 0.5), mesh.idvertex(1)->normal);
  EXPECT_EQ(Vector3(0, 0, 0.5), mesh.idvertex(2)->normal);
  EXPECT_EQ(Vector3(0, 0, 0), mesh.idvertex(7)->normal);
  mesh.removeFace(mesh.idface(3));
  EXPECT_TRUE(mesh.normalsStale);
  mesh.updateNormals();
  EXPECT_FALSE(mesh.normalsStale);
  EXPECT_EQ(Vector3(0, 0, 1), mesh.idvertex(2)->normal);
  EXPECT_EQ(2, mesh.facesAroundVertex(mesh.idvertex(3)).num());
}

// Child side: a mesh whose ids reach 2^23, loaded once.
TEST(ViewerMesh, DISABLED_loadLargeIds) {
  ViewerMesh mesh;
  std::istringstream is(
      "Vertex 8388608 0 0 0\nVertex 2 1 0 0\nVertex 3 0 1 0\nFace 8388609 8388608 2 3\n");
  mesh.load(is);
}

// The normals walk faces and vertices in increasing id order, so large ids
// are reported (faces first) and counted once each.
TEST(ViewerMesh, normalsWalkIdsInOrder) {
  ChildResult r = runChildTest("ViewerMesh.DISABLED_loadLargeIds", {});
  ASSERT_TRUE(r.exited) << r.err;
  EXPECT_EQ(r.err.find("assertion warning: assertw1(fi<(1<<23)) in line "), 0u) << r.err;
  EXPECT_NE(r.err.find("\nassertion warning: assertw1(vi<(1<<23)) in line "), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("\n     1 'assertw1(fi<(1<<23))'\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("\n     1 'assertw1(vi<(1<<23))'\n"), std::string::npos) << r.err;
}

// A torus of n x n quads split into triangles, as .m text.
std::string torusText(int n) {
  std::string s;
  for (int i = 0; i < n * n; i++)
    s += "Vertex " + std::to_string(i + 1) + " " + std::to_string(i % n) + " " + std::to_string(i / n) + " 0\n";
  int f = 1;
  auto id = [n](int i, int j) { return std::to_string((i % n) * n + (j % n) + 1); };
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) {
      s += "Face " + std::to_string(f++) + " " + id(i, j) + " " + id(i + 1, j) + " " + id(i + 1, j + 1) + "\n";
      s += "Face " + std::to_string(f++) + " " + id(i, j) + " " + id(i + 1, j + 1) + " " + id(i, j + 1) + "\n";
    }
  return s;
}

// Where each record of a mesh lies: vertices, faces, the half-edges of each
// ring and the edges, by id.
std::vector<const void*> recordAddresses(const Mesh& mesh) {
  std::vector<const void*> a;
  for (Vertex* v : mesh.orderedVertices()) a.push_back(v);
  for (Face* f : mesh.orderedFaces()) {
    a.push_back(f);
    for (HEdge* h : mesh.hedges(f)) a.push_back(h);
  }
  for (Edge* e : mesh.orderedEdges()) a.push_back(e);
  return a;
}

// A mesh read again in place of itself gets back the records it had, in the
// same order, even while another mesh keeps the pools in use; and releasing
// a mesh, edited or not, gives every record and node back.
TEST(ViewerMesh, replacedMeshReusesItsRecordsInOrder) {
  ViewerMesh other;
  load(other, kTriangles);
  const std::vector<int> before = recordPoolsInUse();
  const std::string text = torusText(12);
  {
    ViewerMesh mesh;
    load(mesh, text);
    std::vector<const void*> first = recordAddresses(mesh);
    load(mesh, text);
    EXPECT_EQ(first, recordAddresses(mesh));
    // Edits leave half-edges below the top of their vertex's list.
    mesh.splitVertex(mesh.idvertex(14), mesh.idvertex(2), mesh.idvertex(26), 0);
    mesh.collapseEdge(mesh.queryEdge(mesh.idvertex(50), mesh.idvertex(51)), mesh.idvertex(50));
    ASSERT_TRUE(mesh.idface(250));
    mesh.centerSplitFace(mesh.idface(250));
    ASSERT_TRUE(mesh.validate());
  }
  EXPECT_EQ(before, recordPoolsInUse());
}

// With a record stream the mesh is cleared through the destroying slots,
// which record every face and vertex.
TEST(ViewerMesh, clearingWithARecordStreamRecordsEachRecord) {
  ViewerMesh mesh;
  load(mesh, kTriangles);
  std::ostringstream record;
  mesh.recordStream = &record;
  mesh.clearMesh();
  mesh.recordStream = nullptr;
  const std::string r = record.str();
  for (const char* line : {"DFace 1\n", "DFace 2\n", "DVertex 1\n", "DVertex 4\n"})
    EXPECT_NE(std::string::npos, r.find(line)) << line << " in\n" << r;
  EXPECT_EQ(0, mesh.numVertices());
}

TEST(ViewerMesh, boundingBox) {
  ViewerMesh mesh;
  load(mesh, "Vertex 1 1 2 5\nVertex 2 3 4 5\n");
  Vector3 extent;
  EXPECT_EQ(Point3(2, 3, 0), mesh.boundingBox(extent));
  EXPECT_EQ(Vector3(2, 2, 0), extent);
  ViewerMesh empty;
  EXPECT_EQ(Point3(0, 0, 0), empty.boundingBox(extent));
  EXPECT_EQ(Vector3(-2e30, -2e30, -2e30), extent);
}

TEST(ViewerMesh, snapCoordinates) {
  ViewerMesh mesh;
  load(mesh, "Vertex 1 0 0 0\nVertex 2 100 0 0\nVertex 3 10 0 0\nVertex 4 10.5 0 0\nVertex 5 11.5 0 0\n");
  mesh.snapCoordinates(0.01);
  EXPECT_EQ(10.0, mesh.idvertex(4)->point.x);
  EXPECT_EQ(11.5, mesh.idvertex(5)->point.x);
  EXPECT_EQ(10.0, mesh.idvertex(3)->point.x);
}

TEST(ViewerMesh, transform) {
  ViewerMesh mesh;
  load(mesh, kTriangles);
  Matrix4 m = Matrix4::translation(Vector3(1, 2, 3));
  m(0, 0) = 2;
  mesh.transformMesh(m);
  EXPECT_EQ(Point3(3, 3, 3), mesh.idvertex(4)->point);
  EXPECT_EQ(Vector3(0, 0, 1), mesh.idface(1)->normal);
  mesh.clearMesh();
  EXPECT_EQ(0, mesh.numVertices());
}

}  // namespace

// What a stream read counts as lost: lines cut short or malformed (a file of
// fixed decimals cut inside its last number among them), faces that
// name a vertex the file does not hold, records that make a fatal report; and
// what it does not: a whole last line without its line end, faces the mesh
// refuses, the OBJ statements the reader has no use for.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "utils/Mesh_GMesh.h"

namespace {

const std::string kTriangles =
    "Vertex 1 0 0 0\nVertex 2 1 0 0\nVertex 3 0 1 0\nVertex 4 1 1 0\nFace 1 1 2 3\nFace 2 3 2 4\n";
// Written with six decimals, as many exporters do.
const std::string kFixed = "Vertex 1 0.000000 0.000000 0.000000\nVertex 2 1.000000 0.000000 -0.250000\n";
const std::string kObj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\ng part\ns off\nusemtl m\nf 1 2 3\n";

TEST(MeshReadLoss, CutAndMalformedLinesAreCountedWithTheFirstOne) {
  struct Case {
    const char* what;
    std::string text;
    int lost;
    const char* reason;
  } cases[] = {
      {"whole file", kTriangles, 0, ""},
      {"last line without its line end", kTriangles + "Vertex 5 2 2 2", 0, ""},
      {"cut inside a word", kTriangles + "Vert", 1, "line 7 cannot be parsed"},
      {"cut inside a vertex record", kTriangles + "Vertex 5 2", 1, "line 7 cannot be read"},
      {"cut inside a face record", kTriangles + "Face 3 1 4", 1, "line 7 is cut or malformed"},
      {"a whole face of two vertices", kTriangles + "Face 3 1 4\n", 0, ""},
      {"face naming a missing vertex", kTriangles + "Face 3 2 4 9\n", 1,
       "line 7 names a vertex the file does not hold"},
      {"face the mesh refuses", kTriangles + "Face 3 1 2 3\n", 0, ""},
      {"blank lines counted", "\n\n" + kTriangles + "Vertex x\nbad line\n", 2,
       "line 9 cannot be read (2 lines lost)"},
      {"fixed decimals, last number cut", kFixed + "Vertex 3 0.500000 0.250000 0.12", 1, "line 3 is cut short"},
      {"fixed decimals, cut at the point", kFixed + "Vertex 3 0.500000 0.250000 0.", 1, "line 3 is cut short"},
      {"fixed decimals, cut before the point", kFixed + "Vertex 3 0.500000 0.250000 1", 1, "line 3 is cut short"},
      {"fixed decimals, whole last line", kFixed + "Vertex 3 0.500000 0.250000 0.125000", 0, ""},
      {"varying decimals, whole last line", "Vertex 1 0.5 1.25 2\nVertex 2 0.1 1 2.5", 0, ""},
      {"a line longer than the reader takes", kTriangles + "Vertex 5 1 2 3 {" + std::string(3000, 'a') + "}\n", 1,
       "line 7 is longer than 1999 characters"},
      {"OBJ with statements it does not use", kObj, 0, ""},
      {"OBJ cut inside a face", kObj + "f 1 3", 1, "line 9 is cut or malformed"},
      {"OBJ cut inside a vertex", kObj + "v 1", 1, "line 9 cannot be read"},
  };
  for (const Case& c : cases) {
    GMesh mesh;
    std::istringstream is(c.text);
    mesh.read(is);
    EXPECT_EQ(mesh.lostLines.count, c.lost) << c.what;
    EXPECT_EQ(mesh.lostLines.reason, c.reason) << c.what;
  }
}

TEST(MeshReadLoss, ANewReadStartsAfresh) {
  GMesh mesh;
  std::istringstream cut(kTriangles + "Vert");
  mesh.read(cut);
  ASSERT_EQ(mesh.lostLines.count, 1);
  std::istringstream more("Vertex 9 3 3 3\n");
  mesh.read(more);
  EXPECT_EQ(mesh.lostLines.count, 0);
  EXPECT_EQ(mesh.lostLines.reason, "");
}

}  // namespace

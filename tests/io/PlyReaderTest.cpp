// The own PLY reader: the three encodings give the same mesh, colours of
// every kind (plain and diffuse, byte, short and float), every face entry one
// face or counted, and what it refuses to read.

#include "io/PlyReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "io/MeshImport.h"
#include "io/MeshWriters.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

// The fallback colour handed to each readPly call. It shows up in the result only where a vertex
// has no complete colour, and the colour test also uses it as its mark for "no colour read".
const Rgb kGrey(0.5, 0.5, 0.5);

// In a binary body these properties make a vertex record of 4 + 4 + 8 + 3 = 19 bytes and a
// triangle record of 1 + 3 * 4 + 1 = 14. The byte offsets in the tests below rest on these sizes,
// so a changed property changes them too.
const char* kVertexHeader = "element vertex 4\nproperty float x\nproperty float y\nproperty double z\n"
                            "property uchar diffuse_red\nproperty uchar diffuse_green\nproperty uchar diffuse_blue\n"
                            "element face 2\nproperty list uchar int vertex_indices\nproperty uchar flags\n"
                            "end_header\n";

// A quad of two triangles, each corner of its own diffuse colour; every face
// entry carries one more property after its corners.
std::string quad(const char* format) {
  const std::string head = std::string("ply\nformat ") + format + " 1.0\ncomment a quad\n" + kVertexHeader;
  if (std::strcmp(format, "ascii") == 0)
    return head + "0 0 0 255 0 0\n1 0 0 0 255 0\n1 1 0.25 0 0 255\n0 1 0 255 255 51\n3 0 1 2 7\n3 0 2 3 7\n";
  const bool big = std::strcmp(format, "binary_big_endian") == 0;
  std::string out = head;
  // Copies the value as it lies in memory and turns it round for big endian, so the bytes match
  // the named format on a little-endian host. Each call must pass exactly one number, since a
  // longer run would be reversed as a whole.
  auto put = [&](const void* p, std::size_t n) {
    std::string bytes(static_cast<const char*>(p), n);
    if (big) std::reverse(bytes.begin(), bytes.end());
    out += bytes;
  };
  const float xy[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const double z[4] = {0, 0, 0.25, 0};
  const std::uint8_t rgb[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 51}};
  for (int i = 0; i < 4; ++i) {
    put(&xy[i][0], 4);
    put(&xy[i][1], 4);
    put(&z[i], 8);
    // Single bytes have no byte order. Sent through put as three, they would come out as blue,
    // green, red in the big-endian file.
    out.append(reinterpret_cast<const char*>(rgb[i]), 3);
  }
  const std::int32_t faces[2][3] = {{0, 1, 2}, {0, 2, 3}};
  for (const auto& f : faces) {
    out += char(3);
    for (std::int32_t i : f) put(&i, 4);
    // The flags property. A reader that did not step over it would take this 7 for the corner
    // count of the next face.
    out += char(7);
  }
  return out;
}

TEST(PlyReader, EveryEncodingGivesTheSameMeshWithItsDiffuseColours) {
  // Six numbers per vertex: x, y, z, then red, green, blue as byte / 255. The last blue is 51 /
  // 255 = 0.2, and 0.25 is exact as a float or a double, so the vectors can be compared without a
  // tolerance.
  const std::vector<double> vertices = {0, 0, 0,    1, 0, 0, 1, 0, 0, 0, 1, 0,
                                        1, 1, 0.25, 0, 0, 1, 0, 1, 0, 1, 1, 0.2};
  for (const char* format : {"ascii", "binary_little_endian", "binary_big_endian"}) {
    SCOPED_TRACE(format);
    ImportedGeometry g;
    ASSERT_TRUE(readPly(quad(format), kGrey, g));
    ASSERT_TRUE(g.read) << g.error;
    EXPECT_TRUE(g.anyColour);
    EXPECT_EQ(g.vertices, vertices);
    // One flat list in which each face is its corner count followed by its corners. The flags
    // value 7 must not turn up here.
    EXPECT_EQ(g.faces, (std::vector<std::int32_t>{3, 0, 1, 2, 3, 0, 2, 3}));
    EXPECT_EQ(g.faceCount, 2u);
    EXPECT_EQ(g.unreadFaces, 0u);
  }
}

TEST(PlyReader, ColoursOfEachTypeEndBetweenZeroAndOne) {
  // The properties follow x, y and z in the header and the values follow "1 2 3" in the single
  // vertex line, so both must name the same number of entries in the same order. Plain colours win
  // over diffuse ones even when they come later, integers are divided by the largest value of
  // their type (65535 for ushort), and floats are clamped: 2 becomes 1 and -1 becomes 0.
  struct Case {
    const char* what;
    const char* properties;
    const char* values;
    Rgb colour;
  } cases[] = {
      {"plain bytes", "property uchar red\nproperty uchar green\nproperty uchar blue\n", "255 0 51", {1, 0, 0.2}},
      {"plain before diffuse", "property uchar diffuse_red\nproperty uchar diffuse_green\nproperty uchar "
                               "diffuse_blue\nproperty uchar red\nproperty uchar green\nproperty uchar blue\n",
       "1 2 3 0 255 0", {0, 1, 0}},
      {"diffuse shorts", "property ushort diffuse_red\nproperty ushort diffuse_green\nproperty ushort diffuse_blue\n",
       "65535 0 0", {1, 0, 0}},
      {"diffuse floats, clamped", "property float diffuse_red\nproperty float diffuse_green\nproperty float "
                                  "diffuse_blue\n",
       "0.5 2 -1", {0.5, 1, 0}},
      {"two of three is no colour", "property uchar red\nproperty uchar green\n", "9 9", kGrey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = std::string("ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float "
                                         "y\nproperty float z\n") +
                             c.properties + "end_header\n1 2 3 " + c.values + "\n";
    ImportedGeometry g;
    ASSERT_TRUE(readPly(text, kGrey, g));
    ASSERT_TRUE(g.read) << g.error;
    // Stops the test here on a wrong size, because the checks below index up to element 5.
    ASSERT_EQ(g.vertices.size(), 6u);
    // Grey as the expected colour stands for "none found", so a case whose file really holds this
    // grey would be judged wrongly.
    EXPECT_EQ(g.anyColour, !(c.colour == kGrey));
    EXPECT_NEAR(g.vertices[3], c.colour.r, 1e-9);
    EXPECT_NEAR(g.vertices[4], c.colour.g, 1e-9);
    EXPECT_NEAR(g.vertices[5], c.colour.b, 1e-9);
  }
}

TEST(PlyReader, EveryFaceEntryIsOneFaceOrCounted) {
  // Left without end_header so that a case can add further elements. The body must then list its
  // data in the order in which the header declares the elements.
  const std::string head = "ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\nproperty float y\n"
                           "property float z\n";
  const std::string corners = "0 0 0\n1 0 0\n1 1 0\n0 1 0\n";
  // Always announces three entries. A body with a single face line therefore leaves two to be
  // counted as unread.
  const std::string faceHead = "element face 3\nproperty list uchar int vertex_indices\n";
  struct Case {
    const char* what;
    std::string text;
    // The expected flat list. An index outside the four vertices appears as -1 while its face
    // stays in the list: "3 0 1 4" gives 3, 0, 1, -1 and is not counted as unread.
    std::vector<std::int32_t> faces;
    std::size_t unread;
  } cases[] = {
      {"a quad, a face of two corners and one not a number",
       head + faceHead + "end_header\n" + corners + "4 0 1 2 3\n2 0 1\n3 0 x 2\n", {4, 0, 1, 2, 3}, 2},
      {"faces cut off at the end", head + faceHead + "end_header\n" + corners + "3 0 1 2\n", {3, 0, 1, 2}, 2},
      {"an index out of range is handed on", head + faceHead + "end_header\n" + corners + "3 0 1 4\n3 0 2 -1\n3 0 2 3\n",
       {3, 0, 1, -1, 3, 0, 2, -1, 3, 0, 2, 3}, 0},
      {"an element between them is skipped",
       head + "element edge 2\nproperty int vertex1\nproperty int vertex2\n" + faceHead + "end_header\n" + corners +
           "0 1\n1 2\n3 0 1 2\n3 0 2 3\n3 1 2 3\n",
       {3, 0, 1, 2, 3, 0, 2, 3, 3, 1, 2, 3}, 0},
      {"faces before the vertices, by vertex_index",
       "ply\nformat ascii 1.0\nelement face 1\nproperty list uchar uint vertex_index\nelement vertex 4\nproperty "
       "float x\nproperty float y\nproperty float z\nend_header\n3 3 2 1\n" + corners,
       {3, 3, 2, 1}, 0},
      {"faces without corner lists", head + "element face 2\nproperty int a\nend_header\n" + corners + "1\n2\n", {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImportedGeometry g;
    ASSERT_TRUE(readPly(c.text, kGrey, g));
    ASSERT_TRUE(g.read) << g.error;
    // Four vertices of six numbers each. Faces that cannot be read cost no vertices and do not
    // make the whole read fail.
    EXPECT_EQ(g.vertices.size(), 24u);
    EXPECT_EQ(g.faces, c.faces);
    EXPECT_EQ(g.unreadFaces, c.unread);
  }

  // A binary body cut inside a face loses that face and the ones after it.
  std::string cut = quad("binary_little_endian");
  // Takes off the flags byte and two of the four bytes of the last index, so the second face is
  // incomplete while the first is untouched.
  cut.resize(cut.size() - 3);
  ImportedGeometry g;
  ASSERT_TRUE(readPly(cut, kGrey, g));
  EXPECT_EQ(g.faceCount, 1u);
  EXPECT_EQ(g.unreadFaces, 1u);
}

TEST(PlyReader, FilesItCannotReadSayWhyAndStripsGoToTheLibrary) {
  const std::string xyz = "property float x\nproperty float y\nproperty float z\n";
  struct Case {
    std::string text;
    const char* reason;
  };
  // A refused file still makes readPly return true, with g.read false and the reason in g.error.
  // Header lines are counted from 1 at "ply". The last two ASCII cases differ in where they stop:
  // three vertices of three numbers cannot fit in 12 bytes and fail on the announced count,
  // whereas two can, so that body is read up to the x.
  std::vector<Case> cases = {
      {"plyx\nformat ascii 1.0\nend_header\n", "does not begin with the line \"ply\""},
      {"ply\nformat binary 1.0\nend_header\n", "format binary is not"},
      {"ply\nformat ascii 1.0\nelement vertex 1\n" + xyz, "header does not end"},
      {"ply\nelement vertex 1\n" + xyz + "end_header\n1 2 3\n", "no format line"},
      {"ply\nformat ascii 1.0\nproperty float x\nend_header\n", "header line 3 is not a property"},
      {"ply\nformat ascii 1.0\nelement vertex 1\nproperty float128 x\nend_header\n", "not a property of a known type"},
      {"ply\nformat ascii 1.0\nelement vertex -1\n" + xyz + "end_header\n", "not a whole number"},
      {"ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float y\nend_header\n1 2\n",
       "no x, y and z"},
      {"ply\nformat binary_little_endian 1.0\nelement vertex 4000000\n" + xyz + "end_header\n" + std::string(100, 'a'),
       "announces 4000000 entries of element \"vertex\", more than the 100 bytes"},
      {"ply\nformat ascii 1.0\nelement vertex 3\n" + xyz + "end_header\n1 2 3\n4 5 6\n7 8 x\n", "after 2 of its 3 vertices"},
      {"ply\nformat ascii 1.0\nelement vertex 3\n" + xyz + "end_header\n1 2 3\n4 5 6\n",
       "announces 3 entries of element \"vertex\", more than the 12 bytes"},
      {"ply\nformat ascii 1.0\nelement vertex 2\n" + xyz + "end_header\n1 2 3\n4 x 6\n", "after 1 of its 2 vertices"},
  };
  // A binary coordinate that is not a finite number.
  std::string notFinite = quad("binary_little_endian");
  const float nan = std::nanf("");
  // 11 is the length of "end_header\n" and 19 that of one vertex record, so the four bytes
  // replaced are the x of the second vertex. One vertex is read before the failure.
  notFinite.replace(notFinite.find("end_header\n") + 11 + 19, 4, reinterpret_cast<const char*>(&nan), 4);
  cases.push_back({notFinite, "after 1 of its 4 vertices"});
  for (const Case& c : cases) {
    ImportedGeometry g;
    ASSERT_TRUE(readPly(c.text, kGrey, g)) << c.text;
    EXPECT_FALSE(g.read) << c.text;
    EXPECT_NE(g.error.find(c.reason), std::string::npos) << g.error;
    // Also holds for the cases that fail after some good vertices: a refused file hands out no
    // partial mesh.
    EXPECT_TRUE(g.vertices.empty() && g.faces.empty()) << c.text;
  }
  ImportedGeometry strips;
  // False, unlike the refusals above, means that the reader leaves the file to the library.
  // Triangle strips are such a case, although the vertices here are well formed.
  EXPECT_FALSE(readPly("ply\nformat ascii 1.0\nelement vertex 3\n" + xyz +
                           "element tristrips 1\nproperty list int int vertex_indices\nend_header\n"
                           "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n",
                       kGrey, strips));
}

class PlyImport : public TempFolder {};

// Takes the colours the whole way: from big-endian bytes through importMesh into the vertices of
// the mesh, and out again through the writer.
TEST_F(PlyImport, DiffuseColoursAreDrawnAndKeptByTheWriters) {
  writeFile("quad.ply", quad("binary_big_endian"));
  ViewerMesh mesh;
  const MeshImportReport report = importMesh("quad.ply", mesh);
  ASSERT_TRUE(report.read) << report.error;
  EXPECT_EQ(mesh.numFaces(), 2);
  std::vector<Rgb> colours;
  for (Vertex* v : mesh.orderedVertices()) colours.push_back(v->color);
  // The indices below need four entries, and they rely on orderedVertices giving the vertices in
  // file order: the second is green, the fourth has blue 51 / 255.
  ASSERT_EQ(colours.size(), 4u);
  EXPECT_EQ(colours[1], Rgb(0, 1, 0));
  EXPECT_NEAR(colours[3].b, 0.2, 1e-9);
  // Written again as PLY, the colours are the file's bytes.
  std::ostringstream out;
  ASSERT_TRUE(writeMeshAs(out, mesh, MeshOutputFormat::ply, true));
  // The input named its colours diffuse_red and so on, while the output uses the plain names.
  EXPECT_NE(out.str().find("property uchar red"), std::string::npos) << out.str();
  // The row of the fourth vertex: position 0 1 0, then the colour 1, 1, 0.2 turned back into
  // bytes, where 0.2 * 255 must give 51 again.
  EXPECT_NE(out.str().find("0 1 0 255 255 51\n"), std::string::npos) << out.str();
}

}  // namespace

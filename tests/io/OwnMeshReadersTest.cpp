// The own OFF and STL readers: every face of the file read or counted, the
// header variants, colours in both ranges and both STL conventions, and what
// they refuse to read.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "io/MeshImport.h"
#include "io/OffReader.h"
#include "io/StlReader.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

// The mesh colour handed to the readers; a vertex without a colour of its own must come back with
// it.
const Rgb kGrey(0.5, 0.5, 0.5);

// A vertex is six numbers in a row, x y z and then r g b, so vertex 1 has its colour at 9 to 11.
Rgb vertexColour(const ImportedGeometry& g, std::size_t i) {
  return Rgb(g.vertices[6 * i + 3], g.vertices[6 * i + 4], g.vertices[6 * i + 5]);
}

void expectColour(const Rgb& got, const Rgb& want, const std::string& what) {
  EXPECT_NEAR(got.r, want.r, 1e-9) << what;
  EXPECT_NEAR(got.g, want.g, 1e-9) << what;
  EXPECT_NEAR(got.b, want.b, 1e-9) << what;
}

// Three vertex lines without a header. As this is a plain pointer, the cases wrap the literal
// before it in std::string to join the two.
const char* kTriangle = "0 0 0\n1 0 0\n0 1 0\n";

// In each case the faces read and the faces unread add up to the number the file announces, so no
// face line is lost silently.
TEST(OffReader, EveryFaceLineIsOneFaceOrCounted) {
  // A face line starts with its number of corners, here 12, followed by the indices.
  const std::string twelve = "12 0 1 2 3 4 5 6 7 8 9 10 11\n";
  std::string ring;
  for (int i = 0; i < 12; ++i) ring += std::to_string(i) + " " + std::to_string(i % 3) + " 0\n";
  struct Case {
    const char* what;
    std::string text;
    std::size_t vertices, faces, unread;
  } cases[] = {
      {"comments and blank lines among the faces",
       "OFF\n# made by hand\n4 2 0\n0 0 0\n1 0 0\n\n1 1 0 # a corner\n0 1 0\n# faces\n\n3 0 1 2\n  \n3 0 2 3\n", 4, 2, 0},
      {"a face of twelve corners", "OFF\n12 1 0\n" + ring + twelve, 12, 1, 0},
      {"the counts on the keyword's line", std::string("OFF 3 1 0\n") + kTriangle + "3 0 1 2\n", 3, 1, 0},
      {"no keyword", std::string("3 1 0\n") + kTriangle + "3 0 1 2\n", 3, 1, 0},
      {"faces cut off at the end", std::string("OFF\n3 3 0\n") + kTriangle + "3 0 1 2\n", 3, 1, 2},
      {"a face of two corners and one not a number",
       std::string("OFF\n3 3 0\n") + kTriangle + "2 0 1\n3 0 x 2\n3 2 1 0\n", 3, 1, 2},
      {"an index out of range is handed on", std::string("OFF\n3 1 0\n") + kTriangle + "3 0 1 7\n", 3, 1, 0},
      {"normals and homogeneous coordinates", "N4OFF\n3 1 0\n0 0 0 2 0 0 1\n2 0 0 2 0 0 1\n0 2 0 2 0 0 1\n3 0 1 2\n",
       3, 1, 0},
      {"a dimension", std::string("nOFF\n3\n3 1 0\n") + kTriangle + "3 0 1 2\n", 3, 1, 0},
      {"face colours after the corners", std::string("OFF\n3 1 0\n") + kTriangle + "3 0 1 2 255 0 0\n", 3, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ImportedGeometry g = readOff(c.text, kGrey);
    ASSERT_TRUE(g.read) << g.error;
    EXPECT_EQ(g.vertices.size() / 6, c.vertices);
    EXPECT_EQ(g.faceCount, c.faces);
    EXPECT_EQ(g.unreadFaces, c.unread);
  }
  // Homogeneous coordinates are divided by their weight.
  const ImportedGeometry h = readOff(cases[7].text, kGrey);
  // Element 6 is the x of the second vertex: 2 with the weight 2 gives 1. Here and below the cases
  // are picked by their place in the table, so a case inserted before them shifts these numbers.
  EXPECT_EQ(h.vertices[6], 1.0);
  // The face keeps its three corners, but index 7, with only three vertices, becomes -1. The
  // reader still counts the face as read; refusing it is left to the building of the mesh.
  EXPECT_EQ(readOff(cases[6].text, kGrey).faces, (std::vector<std::int32_t>{3, 0, 1, -1}));
}

// 128 of 255 must give 128/255, while 0.5 stays 0.5. In the case with normals it is the second
// vertex that tells the columns apart: its normal is 0 0 1 and its colour 0 1 0, whereas the first
// has 0 0 1 for both.
TEST(OffReader, VertexColoursOfEitherRangeEndBetweenZeroAndOne) {
  struct Case {
    const char* what;
    std::string text;
    Rgb first, second;
  } cases[] = {
      {"0-255", "COFF\n3 1 0\n0 0 0 255 0 0 255\n1 0 0 0 128 0 255\n0 1 0 0 0 255 255\n3 0 1 2\n", {1, 0, 0},
       {0, 128 / 255.0, 0}},
      {"0-1", "COFF\n3 1 0\n0 0 0 1 0 0\n1 0 0 0 0.5 0\n0 1 0 0 0 1\n3 0 1 2\n", {1, 0, 0}, {0, 0.5, 0}},
      {"after normals", "CNOFF\n3 1 0\n0 0 0 0 0 1 0 0 1\n1 0 0 0 0 1 0 1 0\n0 1 0 0 0 1 1 0 0\n3 0 1 2\n", {0, 0, 1},
       {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ImportedGeometry g = readOff(c.text, kGrey);
    ASSERT_TRUE(g.read) << g.error;
    EXPECT_TRUE(g.anyColour);
    expectColour(vertexColour(g, 0), c.first, "first vertex");
    expectColour(vertexColour(g, 1), c.second, "second vertex");
  }
  const ImportedGeometry plain = readOff(std::string("OFF\n3 1 0\n") + kTriangle + "3 0 1 2\n", kGrey);
  EXPECT_FALSE(plain.anyColour);
}

TEST(OffReader, FilesItCannotReadAreRefusedWithTheReason) {
  struct Case {
    std::string text;
    const char* reason;
  } cases[] = {
      {"", "no OFF header"},
      {"OFF BINARY\n3 1 0\n", "binary OFF"},
      {"XOFF\n3 1 0\n", "is not one of"},
      {"OFF\nthree one zero\n", "not whole numbers"},
      {"nOFF\n4\n3 1 0\n", "dimension 3"},
      {"OFF\n3 1 0\n0 0 0\n1 0\n0 1 0\n3 0 1 2\n", "line 4 is not a vertex"},
      {"OFF\n3 1 0\n0 0 0\n1 0 0\n", "ends after 2 of its 3 vertices"},
  };
  for (const Case& c : cases) {
    const ImportedGeometry g = readOff(c.text, kGrey);
    EXPECT_FALSE(g.read) << c.text;
    EXPECT_NE(g.error.find(c.reason), std::string::npos) << c.text << " said: " << g.error;
  }
}

// The type of the argument sets how many bytes are written, hence the casts at the calls. The
// bytes go out in the order of the host, which has to be little-endian for a valid binary STL.
template <typename T>
void put(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// A binary STL file of the triangles, each with its attribute word; count
// overrides the announced number.
std::string binaryStl(const std::string& header, const std::vector<std::uint16_t>& attributes, int count = -1) {
  std::string out = header;
  // Pads a short header, or cuts a long one, to the 80 bytes that come before the count.
  out.resize(80, ' ');
  put(out, std::uint32_t(count >= 0 ? count : int(attributes.size())));
  for (std::size_t t = 0; t < attributes.size(); ++t) {
    for (int i = 0; i < 3; ++i) put(out, 0.0f);
    // Triangles lie two apart in x, the first from 0 to 1 and the next from 2 to 3, so they share
    // no corner and each brings three vertices.
    const float x = float(2 * t);
    const float corners[9] = {x, 0, 0, x + 1, 0, 0, x, 1, 0};
    for (float f : corners) put(out, f);
    // This ends a record of 50 bytes: 12 for the normal, 36 for the corners and 2 for the
    // attribute word.
    put(out, attributes[t]);
  }
  return out;
}

TEST(StlReader, BinaryColoursFollowTheConventionTheHeaderNames) {
  // The colour bytes are added one char at a time because a zero inside a literal would end the
  // string there. They give opaque blue, which the second triangle of that case must show.
  const std::string partHeader = std::string("COLOR=") + char(0) + char(0) + char(255) + char(255);
  struct Case {
    const char* what;
    std::string file;
    bool anyColour;
    Rgb first, second;
  } cases[] = {
      // Bit 15 set marks a colour of its own, red in the high bits.
      {"without a part colour", binaryStl("", {0x8000 | (31 << 10), 0}), true, {1, 0, 0}, {0.5, 0.5, 0.5}},
      // Bit 15 clear marks a colour of its own, red in the low bits; set, the part's.
      {"with a part colour", binaryStl(partHeader, {31, 0x8000}), true, {1, 0, 0}, {0, 0, 1}},
      {"no colour at all", binaryStl("", {0, 0}), false, {0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}},
      {"a header that starts like text", binaryStl("solid but binary", {0x8000 | 31, 0}), true, {0, 0, 1},
       {0.5, 0.5, 0.5}},
  };
  // Each channel has five bits, so 31 is full strength: shifted by 10 it is red without a part
  // colour, unshifted it is blue. With a part colour the unshifted 31 is red.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ImportedGeometry g = readStl(c.file, kGrey);
    ASSERT_TRUE(g.read) << g.error;
    // Has to stop the case on failure, since faces[5] below exists only with a second triangle.
    ASSERT_EQ(g.faceCount, 2u);
    EXPECT_EQ(g.anyColour, c.anyColour);
    expectColour(vertexColour(g, std::size_t(g.faces[1])), c.first, "first triangle");
    // A triangle takes four entries, its corner count and three indices, so the second record
    // starts at 4 and its first corner is at 5.
    expectColour(vertexColour(g, std::size_t(g.faces[5])), c.second, "second triangle");
  }
}

TEST(StlReader, EveryTriangleIsReadOrCounted) {
  // The loop of four corners is one face with four vertices, and the first facet of solid b adds
  // three more. The facet with the bad corner and the cut one are counted as unread and add no
  // vertices; otherwise 7 0 0 and 8 0 0 would make nine.
  const std::string text =
      "solid a\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 1 1 0\nvertex 0 1 0\nendloop\n"
      "endfacet\nendsolid a\nsolid b\nfacet normal 0 0 1\nouter loop\nvertex 5 0 0\nvertex 6 0 0\nvertex 5 1 0\n"
      "endloop\nendfacet\nfacet normal 0 0 1\nouter loop\nvertex 5 0 0\nvertex x 0 0\nvertex 5 1 0\nendloop\nendfacet\n"
      "facet normal 0 0 1\nouter loop\nvertex 7 0 0\nvertex 8 0 0\n";
  struct Case {
    const char* what;
    std::string file;
    std::size_t faces, unread, vertices;
  } cases[] = {
      {"a cut binary file", binaryStl("", {0, 0}, 3), 2, 1, 6},
      {"text: a quad loop, two solids, a bad corner, cut inside a facet", text, 2, 2, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ImportedGeometry g = readStl(c.file, kGrey);
    ASSERT_TRUE(g.read) << g.error;
    EXPECT_EQ(g.faceCount, c.faces);
    EXPECT_EQ(g.unreadFaces, c.unread);
    EXPECT_EQ(g.vertices.size() / 6, c.vertices);
  }
  // Ten characters that neither start with solid nor fill the 84 bytes before the first binary
  // triangle.
  EXPECT_FALSE(readStl("not an stl", kGrey).read);
}

// A binary STL file of the triangles (nine coordinates each), every
// attribute word the same.
std::string binaryStlOf(const std::vector<float>& corners, std::uint16_t attribute = 0) {
  std::string out(80, ' ');
  // Nine coordinates make a triangle; a remainder would be dropped here and in the loop alike.
  put(out, std::uint32_t(corners.size() / 9));
  for (std::size_t t = 0; t < corners.size() / 9; ++t) {
    for (int i = 0; i < 3; ++i) put(out, 0.0f);
    for (int i = 0; i < 9; ++i) put(out, corners[9 * t + std::size_t(i)]);
    put(out, attribute);
  }
  return out;
}

std::string textStlOf(const std::vector<float>& corners) {
  std::string out = "solid s\n";
  char line[128];
  for (std::size_t t = 0; t < corners.size() / 9; ++t) {
    out += "facet normal 0 0 1\nouter loop\n";
    for (std::size_t k = 0; k < 3; ++k) {
      const float* v = &corners[9 * t + 3 * k];
      // Nine significant digits bring a float back exactly, and -0 is printed with its sign, so
      // the text file holds the same corners as the binary one.
      std::snprintf(line, sizeof line, "vertex %.9g %.9g %.9g\n", double(v[0]), double(v[1]), double(v[2]));
      out += line;
    }
    out += "endloop\nendfacet\n";
  }
  return out + "endsolid s\n";
}

TEST(StlReader, SharedCornersJoinInTheOrderTheyFirstAppear) {
  // Three triangles around the corner at the origin, one of them giving it
  // as -0, and a fourth apart from them.
  const std::vector<float> corners = {0, 0, 0,  1, 0, 0,  0, 1, 0,     //
                                      -0.0f, 0, 0,  0, 1, 0,  -1, 0, 0,  //
                                      1, 0, 0,  0, 0, -0.0f,  0, -1, 0,  //
                                      5, 5, 5,  6, 5, 5,  5, 6, 5};
  // Traced: the first triangle makes vertices 0, 1 and 2. The second finds 0 through its -0
  // corner, then 2, and adds 3. The third finds 1 and 0 and adds 4, and the last adds 5, 6 and 7.
  // Twelve corners thus become eight vertices.
  const std::vector<std::int32_t> faces = {3, 0, 1, 2, 3, 0, 2, 3, 3, 1, 0, 4, 3, 5, 6, 7};
  const ImportedGeometry binary = readStl(binaryStlOf(corners), kGrey);
  const ImportedGeometry text = readStl(textStlOf(corners), kGrey);
  ASSERT_TRUE(binary.read && text.read);
  EXPECT_EQ(binary.faces, faces);
  EXPECT_EQ(text.faces, faces);
  EXPECT_EQ(binary.vertices, text.vertices);
  ASSERT_EQ(binary.vertices.size(), 6u * 8);
  EXPECT_EQ(binary.vertices[6 * 3], -1.0);
  // The sign bit is tested because -0 and 0 compare equal.
  EXPECT_FALSE(std::signbit(binary.vertices[0]));

  // A corner of two colours is two vertices: the first triangle in its own
  // colour, the second in the mesh colour.
  std::string twoColours = binaryStlOf({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, -1, 0, 0}, 0x8000 | 31);
  // Clears the attribute word of the second triangle, the last two of its 50 bytes after the 84 of
  // header and count, at 182 and 183. With bit 15 clear it falls back to the mesh colour.
  twoColours[84 + 2 * 50 - 1] = twoColours[84 + 2 * 50 - 2] = 0;
  const ImportedGeometry coloured = readStl(twoColours, kGrey);
  // The triangles share two positions, but the colours keep them apart, so the second gets 3, 4
  // and 5 instead of joining.
  EXPECT_EQ(coloured.faces, (std::vector<std::int32_t>{3, 0, 1, 2, 3, 3, 4, 5}));
}

class OwnReaderImport : public TempFolder {};

TEST_F(OwnReaderImport, FacesInAreFacesKeptAndFacesRefused) {
  // Five face lines: one kept, one repeating a corner, one out of range, one
  // of two corners, one missing at the end.
  writeFile("mixed.off", std::string("OFF\n3 5 0\n") + kTriangle + "3 0 1 2\n3 0 0 1\n3 0 1 9\n2 0 1\n");
  ViewerMesh mesh;
  testing::internal::CaptureStderr();
  const MeshImportReport report = importMeshReporting("mixed.off", mesh);
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(report.read) << report.error;
  // refusedFaces includes the unread ones: 1 kept and 4 refused, of which the face of two corners
  // and the missing line are the 2 unread.
  EXPECT_EQ(mesh.numFaces() + report.refusedFaces, 5);
  EXPECT_EQ(report.unreadFaces, 2);
  EXPECT_EQ(said, "mixed.off: 4 faces skipped (2 cut off or unreadable in the file, the others a side used twice, "
                  "a corner repeated or out of range)\n");

  writeFile("coloured.off", "COFF\n3 1 0\n0 0 0 255 0 0 255\n1 0 0 255 0 0 255\n0 1 0 255 0 0 255\n3 0 1 2\n");
  ViewerMesh coloured;
  ASSERT_TRUE(importMesh("coloured.off", coloured).read);
  for (Vertex* v : coloured.vertices()) expectColour(v->color, Rgb(1, 0, 0), "a vertex");

  // The header is valid and announces nothing, yet the import must fail rather than give an empty
  // mesh.
  writeFile("nothing.off", "OFF\n0 0 0\n");
  ViewerMesh empty;
  const MeshImportReport none = importMesh("nothing.off", empty);
  EXPECT_FALSE(none.read);
  EXPECT_EQ(none.error, "it holds no mesh");
}

TEST_F(OwnReaderImport, AFileOfManyBlocksIsReadWhole) {
  // A strip of quads, two triangles each: a little over 1 MB, so that the
  // file is read in more than one block and the last one is partial.
  constexpr int kQuads = 11000;
  std::vector<float> corners;
  for (int i = 0; i < kQuads; ++i) {
    const float x = float(i), x1 = float(i + 1);
    // The right side of one quad and the left side of the next come from the same whole number, so
    // their coordinates are identical and the corners join.
    corners.insert(corners.end(), {x, 0, 0, x1, 0, 0, x1, 1, 0, x, 0, 0, x1, 1, 0, x, 1, 0});
  }
  writeFile("strip.stl", binaryStlOf(corners));
  ViewerMesh mesh;
  const MeshImportReport report = importMesh("strip.stl", mesh);
  ASSERT_TRUE(report.read) << report.error;
  EXPECT_EQ(report.refusedFaces, 0);
  EXPECT_EQ(mesh.numFaces(), 2 * kQuads);
  // The 66000 corners of the file must join into 22002 vertices. A triangle lost or garbled where
  // two blocks meet would upset this count or the one of the faces.
  EXPECT_EQ(mesh.numVertices(), 2 * (kQuads + 1));
}

}  // namespace

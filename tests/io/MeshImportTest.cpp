// Meshes of the exchange formats read through the importer: which names go
// to it, small files of each format against known counts (joined corners, node
// transforms, vertex colours), refused faces counted in one line and
// unreadable files.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>
#include <fstream>
#include <thread>

#include "TempFolder.h"
#include "io/MeshImport.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

TEST(MeshImportNames, OnlyKnownExtensionsOtherThanMAndObjGoToTheImporter) {
  struct Case {
    const char* name;
    bool imported;
  } cases[] = {
      {"a.ply", true},        {"dir/a.STL", true}, {"a.off", true},  {"a.Dae", true},   {"a.gltf", true},
      {"a.m", false},         {"a.obj", false},    {"a.OBJ", false}, {"a.sc", false},   {"a.tc", false},
      {"a.txt", false},       {"a", false},        {"", false},      {"x.ply/a", false}, {"a.nosuchformat", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isImportedMeshName(c.name), c.imported) << c.name;
}

TEST(MeshImportNames, ThePatternOffersTheOwnFormatsAndTheCommonOnes) {
  const std::string pattern = meshFilePattern();
  for (const char* ext : {"{m,", ",obj,", ",ply,", ",stl,", ",off,"})
    EXPECT_NE(pattern.find(ext), std::string::npos) << ext << " in " << pattern;
}

// A quad as two triangles, each corner of its own colour.
const char* kColouredPly =
    "ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\nproperty float y\nproperty float z\n"
    "property uchar red\nproperty uchar green\nproperty uchar blue\nelement face 2\n"
    "property list uchar int vertex_indices\nend_header\n"
    "0 0 0 255 0 0\n1 0 0 0 255 0\n1 1 0 0 0 255\n0 1 0 255 255 255\n3 0 1 2\n3 0 2 3\n";

// The same quad as separate triangles with their face normals.
const char* kAsciiStl =
    "solid two\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 1 1 0\nendloop\nendfacet\n"
    "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 1 0\nvertex 0 1 0\nendloop\nendfacet\nendsolid two\n";

// A closed tetrahedron.
const char* kOff = "OFF\n4 4 6\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n3 0 2 1\n3 0 1 3\n3 0 3 2\n3 1 2 3\n";

// One triangle placed twice: as it is, and scaled by 2 and moved by 10 in x.
const char* kInstancedDae = R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset><unit name="meter" meter="1"/><up_axis>Y_UP</up_axis></asset>
  <library_geometries><geometry id="tri"><mesh>
    <source id="pos"><float_array id="pos-array" count="9">0 0 0 1 0 0 0 1 0</float_array>
      <technique_common><accessor source="#pos-array" count="3" stride="3">
        <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
      </accessor></technique_common></source>
    <vertices id="vtx"><input semantic="POSITION" source="#pos"/></vertices>
    <triangles count="1"><input semantic="VERTEX" source="#vtx" offset="0"/><p>0 1 2</p></triangles>
  </mesh></geometry></library_geometries>
  <library_visual_scenes><visual_scene id="Scene">
    <node id="a"><instance_geometry url="#tri"/></node>
    <node id="b"><matrix>2 0 0 10  0 2 0 0  0 0 2 0  0 0 0 1</matrix><instance_geometry url="#tri"/></node>
  </visual_scene></library_visual_scenes>
  <scene><instance_visual_scene url="#Scene"/></scene>
</COLLADA>
)";

// Binary files of the quad above, written byte by byte.
template <typename T>
void put(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

std::string binaryPly() {
  std::string out =
      "ply\nformat binary_little_endian 1.0\nelement vertex 4\nproperty float x\nproperty float y\n"
      "property float z\nelement face 2\nproperty list uchar int vertex_indices\nend_header\n";
  const float xyz[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  for (float f : xyz) put(out, f);
  const int faces[2][3] = {{0, 1, 2}, {0, 2, 3}};
  for (const auto& f : faces) {
    put(out, std::uint8_t(3));
    for (int i : f) put(out, std::int32_t(i));
  }
  return out;
}

std::string binaryStl() {
  std::string out(80, ' ');
  put(out, std::uint32_t(2));
  const float triangles[2][9] = {{0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 0, 0, 1, 1, 0, 0, 1, 0}};
  for (const auto& t : triangles) {
    for (int i = 0; i < 3; ++i) put(out, i == 2 ? 1.0f : 0.0f);
    for (float f : t) put(out, f);
    put(out, std::uint16_t(0));
  }
  return out;
}

int boundaryEdges(const ViewerMesh& mesh) {
  int n = 0;
  for (Edge* e : mesh.edges()) n += mesh.isBoundary(e);
  return n;
}

class MeshImport : public TempFolder {};

TEST_F(MeshImport, EachFormatGivesTheKnownCountsAndBox) {
  struct Case {
    const char* name;
    std::string text;
    int vertices, faces, edges, boundary;
    Vector3 extent;
  } cases[] = {
      {"quad.ply", kColouredPly, 4, 2, 5, 4, {1, 1, 0}},
      {"quad_binary.ply", binaryPly(), 4, 2, 5, 4, {1, 1, 0}},
      {"quad.stl", kAsciiStl, 4, 2, 5, 4, {1, 1, 0}},  // corners joined into one mesh
      {"quad_binary.STL", binaryStl(), 4, 2, 5, 4, {1, 1, 0}},
      {"tetra.off", kOff, 4, 4, 6, 0, {1, 1, 1}},
      {"twice.dae", kInstancedDae, 6, 2, 6, 6, {12, 2, 0}},  // both nodes, the second scaled and moved
  };
  for (const Case& c : cases) {
    writeFile(c.name, c.text);
    ViewerMesh mesh;
    MeshImportReport report = importMesh(c.name, mesh);
    ASSERT_TRUE(report.read) << c.name << ": " << report.error;
    EXPECT_EQ(report.refusedFaces, 0) << c.name;
    EXPECT_EQ(mesh.numVertices(), c.vertices) << c.name;
    EXPECT_EQ(mesh.numFaces(), c.faces) << c.name;
    EXPECT_EQ(mesh.numEdges(), c.edges) << c.name;
    EXPECT_EQ(boundaryEdges(mesh), c.boundary) << c.name;
    Vector3 extent;
    mesh.boundingBox(extent);
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(extent[a], c.extent[a], 1e-6) << c.name << " axis " << a;
    EXPECT_TRUE(mesh.validate()) << c.name;
  }
}

TEST_F(MeshImport, VertexColoursAreKeptAndFilesWithoutThemGetTheMeshColour) {
  writeFile("quad.ply", kColouredPly);
  ViewerMesh coloured;
  ASSERT_TRUE(importMesh("quad.ply", coloured).read);
  std::vector<Rgb> seen;
  for (Vertex* v : coloured.orderedVertices()) seen.push_back(v->color);
  ASSERT_EQ(seen.size(), 4u);
  const Rgb expected[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(seen[i].r, expected[i].r, 1e-6) << i;
    EXPECT_NEAR(seen[i].g, expected[i].g, 1e-6) << i;
    EXPECT_NEAR(seen[i].b, expected[i].b, 1e-6) << i;
  }

  writeFile("tetra.off", kOff);
  ViewerMesh plain;
  plain.meshColor = Rgb(0.5, 0.51, 0.52);
  ASSERT_TRUE(importMesh("tetra.off", plain).read);
  for (Vertex* v : plain.vertices()) EXPECT_EQ(v->color, plain.meshColor);
  // The normals are ready, as after load: the tetrahedron's faces point outwards.
  for (Face* f : plain.faces()) EXPECT_NEAR(length(f->normal), 1, 1e-9);
}

TEST_F(MeshImport, FacesTheMeshRefusesAreSkippedAndCountedInOneLine) {
  // Face 2 uses the side 0 -> 1 again, face 3 repeats a corner; face 4 is fine.
  writeFile("bad.ply",
            "ply\nformat ascii 1.0\nelement vertex 5\nproperty float x\nproperty float y\nproperty float z\n"
            "element face 4\nproperty list uchar int vertex_indices\nend_header\n"
            "0 0 0\n1 0 0\n0 1 0\n0 -1 0\n1 1 1\n3 0 1 2\n3 0 1 3\n3 0 0 4\n3 1 0 3\n");
  ViewerMesh mesh;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(importMeshReporting("bad.ply", mesh).read);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "bad.ply: 2 faces skipped (a side used twice or a corner repeated)\n");
  EXPECT_EQ(mesh.numFaces(), 2);
  EXPECT_TRUE(mesh.validate());
}

TEST_F(MeshImport, AFileTheImporterCannotReadReportsWhyAndLeavesAnEmptyMesh) {
  // Counts far beyond the file cost the importer minutes or all memory.
  writeFile("huge.ply", "ply\nformat ascii 1.0\nelement vertex 30000000\nproperty float x\nend_header\n1 2\n");
  writeFile("bare.ply", "ply\nformat ascii 1.0\nelement vertex 3000000000\nend_header\n1 2\n");
  writeFile("empty.stl", "");
  for (const char* name : {"huge.ply", "bare.ply", "empty.stl", "missing.off"}) {
    ViewerMesh mesh;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(importMeshReporting(name, mesh).read) << name;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind(std::string("Cannot read ") + name + ": ", 0), 0u) << said;
    EXPECT_EQ(mesh.numVertices(), 0) << name;
  }
}

TEST_F(MeshImport, FilesThatWouldRunTheImporterPastItsDataAreRefusedWithTheReason) {
  using namespace std::string_literals;
  // Each of these crashed, hung or overran memory inside the importer.
  struct Case {
    const char* name;
    std::string text;
    const char* reason;
  } cases[] = {
      {"noend.ply", "ply\nformat binary_little_endian 1.0\nelement vertex 1\nproperty float x\n\x01\x02\x03\x04",
       "header does not end"},
      // The importer skips a line end before the first line, and reads the
      // magic number without regard to case.
      {"leading.ply", "\nply\nformat ascii 1.0\nelement vertex 1\nproperty float x\n1\n", "header does not end"},
      {"upper.ply", "PLY\nformat ascii 1.0\nelement vertex 4000000\nproperty float x\nend_header\n1\n",
       "announces 4000000 entries of element \"vertex\""},
      // The importer reads the count of an element it does not know from its name.
      {"named.ply", "ply\nformat ascii 1.0\nelement 3333333333333333333vertex 4\nproperty float x\nend_header\n1\n",
       "announces 2202883413 entries of element \"3333333333333333333vertex\""},
      // A keyword at the end of its line makes the importer read on in what
      // the longer line before it left in its buffer.
      {"leftover.ply", "ply\nformat ascii 1.0\nobj_info 30000000\nelement\nproperty float x\nend_header\n1\n",
       "announces 30000000 entries of element \"30000000\""},
      {"counts.off", "OFF\n4294967295 1 0\n0 0 0\n3 0 0 0\n", "announces 4294967295 vertices and 1 faces"},
      {"wide.off", "\0\0\xfe\xff"s + "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n", "UTF-32"},
      {"wide.stl", "\xfe\xff\0\0"s + kAsciiStl, "UTF-32"},
      {"swapped.off", "\xfe\xffOFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n", "UTF-16"},
  };
  for (const Case& c : cases) {
    writeFile(c.name, c.text);
    ViewerMesh mesh;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(importMeshReporting(c.name, mesh).read) << c.name;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind(std::string("Cannot read ") + c.name + ": ", 0), 0u) << said;
    EXPECT_NE(said.find(c.reason), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    EXPECT_EQ(mesh.numVertices(), 0) << c.name;
  }
}

TEST_F(MeshImport, FilesNextToTheRefusedOnesStillRead) {
  struct Case {
    const char* name;
    std::string text;
    int faces;
    int refused = 0;
  } cases[] = {
      // Lines ended by a carriage return and a newline, and a blank line.
      {"crlf.ply",
       "ply\r\nformat ascii 1.0\r\n\r\nelement vertex 3\r\nproperty float x\r\nproperty float y\r\nproperty float z\r\n"
       "element face 1\r\nproperty list uchar int vertex_indices\r\nend_header\r\n0 0 0\r\n1 0 0\r\n0 1 0\r\n3 0 1 2\r\n",
       1},
      // As many dropped face lines as faces: the importer keeps the rest.
      // A face line without corners is one face, refused; more such lines
      // than faces, and lines of any length, are read as they are.
      {"dropped.off", "OFF\n3 2 0\n0 0 0\n1 0 0\n0 1 0\n0\n3 0 1 2\n", 1, 1},
      {"dropped_all.off", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n0\n \n", 0, 1},
      {"long.off", "OFF\n3 1 0\n0 0 0" + std::string(4000, ' ') + "\n1 0 0\n0 1 0\n3 0 1 2\n", 1},
      {"longer.off", "OFF\n3 1 0\n0 0 0" + std::string(4100, ' ') + "\n1 0 0\n0 1 0\n3 0 1 2\n", 1},
      {"long_face.off", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2" + std::string(5000, ' ') + "1\n", 1},
      {"utf8.off", "\xef\xbb\xbfOFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n", 1},
  };
  for (const Case& c : cases) {
    writeFile(c.name, c.text);
    ViewerMesh mesh;
    MeshImportReport report = importMesh(c.name, mesh);
    ASSERT_TRUE(report.read) << c.name << ": " << report.error;
    EXPECT_EQ(mesh.numFaces(), c.faces) << c.name;
    EXPECT_EQ(report.refusedFaces, c.refused) << c.name;
    EXPECT_TRUE(mesh.validate()) << c.name;
  }
}

TEST_F(MeshImport, ProgressIsToldWhileWaitingThenEvery65536FacesAndOneAtTheEnd) {
  // A strip of 300 000 triangles, in a format that goes to the helper.
  const int quads = 150000;
  std::ostringstream positions, corners;
  for (int i = 0; i <= quads; ++i) positions << i << " 0 0 " << i << " 1 0 ";
  for (int i = 0; i < quads; ++i) {
    const int a = 2 * i, b = 2 * i + 2, c = 2 * i + 3, d = 2 * i + 1;
    corners << a << ' ' << b << ' ' << c << ' ' << a << ' ' << c << ' ' << d << ' ';
  }
  const int vertexCount = 2 * (quads + 1);
  std::string dae = kInstancedDae;
  dae.replace(dae.find("count=\"9\">0 0 0 1 0 0 0 1 0"), std::strlen("count=\"9\">0 0 0 1 0 0 0 1 0"),
              "count=\"" + std::to_string(3 * vertexCount) + "\">" + positions.str());
  dae.replace(dae.find("count=\"3\" stride"), std::strlen("count=\"3\""), "count=\"" + std::to_string(vertexCount) + "\"");
  dae.replace(dae.find("<triangles count=\"1\">"), std::strlen("<triangles count=\"1\">"),
              "<triangles count=\"" + std::to_string(2 * quads) + "\">");
  dae.replace(dae.find("<p>0 1 2</p>"), std::strlen("<p>0 1 2</p>"), "<p>" + corners.str() + "</p>");
  dae.erase(dae.find("    <node id=\"b\">"), dae.find("  </visual_scene>") - dae.find("    <node id=\"b\">"));
  writeFile("strip.dae", dae);
  std::vector<double> told;
  ViewerMesh mesh;
  ASSERT_TRUE(importMesh("strip.dae", mesh, [&](double f) { told.push_back(f); }).read);
  EXPECT_EQ(mesh.numFaces(), 2 * quads);
  // The helper's wait tells fractions below one half, as many as its time
  // takes; the building the half above, by the faces built.
  for (std::size_t i = 1; i < told.size(); ++i) EXPECT_GT(told[i], told[i - 1]) << i;
  std::vector<double> building;
  for (double f : told)
    if (f >= 0.5) building.push_back(f);
  const std::vector<double> expected = {65536.0 / 300000, 131072.0 / 300000, 196608.0 / 300000, 262144.0 / 300000, 1};
  ASSERT_EQ(building.size(), expected.size());
  for (std::size_t i = 0; i < building.size(); ++i) EXPECT_DOUBLE_EQ(building[i], 0.5 + 0.5 * expected[i]) << i;
}

TEST_F(MeshImport, AFifoIsReadOnceAndAFileWithoutAMeshSaysSo) {
  ASSERT_EQ(mkfifo("piped.off", 0600), 0);
  std::thread writer([] { std::ofstream("piped.off", std::ios::binary) << kOff; });
  ViewerMesh piped;
  const MeshImportReport fromFifo = importMesh("piped.off", piped);
  writer.join();
  ASSERT_TRUE(fromFifo.read) << fromFifo.error;
  EXPECT_EQ(piped.numFaces(), 4);

  // Cameras and lights only: no shapes are made up.
  writeFile("camera.dae", R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <library_cameras><camera id="cam"><optics><technique_common><perspective><yfov>45</yfov>
    <znear>0.1</znear><zfar>100</zfar></perspective></technique_common></optics></camera></library_cameras>
  <library_visual_scenes><visual_scene id="Scene"><node id="c"><instance_camera url="#cam"/></node>
  </visual_scene></library_visual_scenes>
  <scene><instance_visual_scene url="#Scene"/></scene>
</COLLADA>
)");
  ViewerMesh none;
  const MeshImportReport camera = importMesh("camera.dae", none);
  EXPECT_FALSE(camera.read);
  EXPECT_EQ(camera.error, "it holds no mesh");
  EXPECT_EQ(none.numVertices(), 0);
}

}  // namespace

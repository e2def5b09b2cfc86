// glTF 1.0 node transforms: read from the JSON as translation * rotation *
// scale, and a two-level tree imported at the placement worked out by hand.

#include "io/GltfOneTransforms.h"

#include <assimp/types.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "io/MeshImport.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

// One triangle (0,0,0) (1,0,0) (0,1,0) under a child node under a parent node.
std::string tree(const char* version, const std::string& parent, const std::string& child) {
  return std::string(R"({"asset": {"version": ")") + version + R"("}, "scene": "s",
  "scenes": {"s": {"nodes": ["parent"]}},
  "nodes": {"parent": {"children": ["child"], )" + parent + R"(},
            "child": {"meshes": ["tri"], )" + child + R"(}},
  "meshes": {"tri": {"primitives": [{"attributes": {"POSITION": "pos"}, "indices": "idx", "mode": 4}]}},
  "accessors": {
    "pos": {"bufferView": "vp", "byteOffset": 0, "byteStride": 12, "componentType": 5126, "count": 3, "type": "VEC3"},
    "idx": {"bufferView": "vi", "byteOffset": 0, "componentType": 5123, "count": 3, "type": "SCALAR"}},
  "bufferViews": {"vp": {"buffer": "b", "byteOffset": 0, "byteLength": 36, "target": 34962},
                  "vi": {"buffer": "b", "byteOffset": 36, "byteLength": 6, "target": 34963}},
  "buffers": {"b": {"type": "arraybuffer", "byteLength": 42,
    "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAABAAIA"}}})";
}

// A quarter turn about z, as the quaternion x, y, z, w.
const char* kQuarterTurn = "[0, 0, 0.70710678118654752, 0.70710678118654752]";

void expectMatrix(const aiMatrix4x4& got, const std::vector<float>& rows) {
  for (unsigned i = 0; i < 4; ++i)
    for (unsigned j = 0; j < 4; ++j) EXPECT_NEAR(got[i][j], rows[4 * i + j], 1e-6) << i << ", " << j;
}

TEST(GltfOneTransforms, NodesGivenByTheirPartsAreTranslationTimesRotationTimesScale) {
  const std::string parent = std::string(R"("translation": [10, 0, 0], "rotation": )") + kQuarterTurn +
                             R"(, "scale": [2, 1, 1])";
  const auto fixed = gltfOneNodeTransforms(tree("1.0", parent, R"("scale": [1, 3, 1])"));
  ASSERT_EQ(fixed.size(), 2u);
  // x is doubled, then turned onto y; y turned onto -x; then moved by 10 in x.
  expectMatrix(fixed.at("parent"), {0, -1, 0, 10, 2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  expectMatrix(fixed.at("child"), {1, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});

  // A binary file holds the same JSON after its header of five words.
  const std::string json = tree("1.0", parent, R"("scale": [1, 3, 1])");
  std::string glb = "glTF";
  for (std::uint32_t word : {1u, std::uint32_t(20 + json.size()), std::uint32_t(json.size()), 0u})
    glb.append(reinterpret_cast<const char*>(&word), 4);
  EXPECT_EQ(gltfOneNodeTransforms(glb + json).size(), 2u);

  struct Case {
    const char* what;
    std::string bytes;
  } none[] = {
      {"version 2.0", tree("2.0", parent, R"("scale": [1, 3, 1])")},
      {"nodes given by a matrix or nothing",
       tree("1.0", R"("matrix": [1,0,0,0, 0,1,0,0, 0,0,1,0, 5,0,0,1])", R"("name": "c")")},
      {"parts that are not numbers", tree("1.0", R"("translation": [1, "a", 0])", R"("scale": 2)")},
      {"JSON cut short", json.substr(0, json.size() / 2)},
      {"a binary file shorter than its content", glb + json.substr(0, 10)},
  };
  for (const Case& c : none) EXPECT_TRUE(gltfOneNodeTransforms(c.bytes).empty()) << c.what;
}

class GltfOneImport : public TempFolder {};

TEST_F(GltfOneImport, ATwoLevelTreePlacesItsTriangleAsWorkedOutByHand) {
  struct Case {
    const char* what;
    std::string parent, child;
    Point3 corners[3];
  } cases[] = {
      // The child scales x by 2 and moves by 5 in y: (0,5) (2,5) (0,6); the
      // parent turns a quarter about z, (x, y) to (-y, x), and moves by 10 in x.
      {"translation and rotation above translation and scale",
       std::string(R"("translation": [10, 0, 0], "rotation": )") + kQuarterTurn,
       R"("translation": [0, 5, 0], "scale": [2, 1, 1])", {{5, 0, 0}, {5, 2, 0}, {4, 0, 0}}},
      // The same child; the parent doubles x before it turns: (0,5) (4,5) (0,6).
      {"all three parts above",
       std::string(R"("translation": [10, 0, 0], "rotation": )") + kQuarterTurn + R"(, "scale": [2, 1, 1])",
       R"("translation": [0, 5, 0], "scale": [2, 1, 1])", {{5, 0, 0}, {5, 4, 0}, {4, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("truck.gltf", tree("1.0", c.parent, c.child));
    ViewerMesh mesh;
    const MeshImportReport report = importMesh("truck.gltf", mesh);
    ASSERT_TRUE(report.read) << report.error;
    ASSERT_EQ(mesh.numVertices(), 3);
    for (const Point3& want : c.corners) {
      bool found = false;
      for (Vertex* v : mesh.vertices())
        found = found || (std::abs(v->point.x - want.x) < 1e-5 && std::abs(v->point.y - want.y) < 1e-5 &&
                          std::abs(v->point.z - want.z) < 1e-5);
      EXPECT_TRUE(found) << want.x << " " << want.y << " " << want.z;
    }
  }
}

}  // namespace

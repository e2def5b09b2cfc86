// Mesh::clear ends even when records refuse to be destroyed, and says what
// it had to leave.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "mesh/MeshBuilders.h"
#include "mesh/StderrCapture.h"
#include "utils/Mesh_Mesh.h"

namespace {

// Refuses to destroy the chosen records, as a vertex that still lists
// half-edges does.
class StubbornMesh : public Mesh {
 public:
  std::set<int> keptVertices, keptFaces;
  void destroyVertex(Vertex* v) override {
    if (!keptVertices.count(v->id)) Mesh::destroyVertex(v);
  }
  void destroyFace(Face* f) override {
    if (!keptFaces.count(f->id)) Mesh::destroyFace(f);
  }
};

TEST(MeshClear, EndsWhenRecordsRefuseToGoAndReportsThem) {
  // A kept face keeps its three vertices too: the mesh refuses them with a
  // fatal report on each pass.
  struct Case {
    std::set<int> vertices, faces;
    std::vector<std::string> reports;
  } cases[] = {
      {{}, {}, {}},
      {{1}, {}, {"Mesh::clear: 1 vertices could not be removed\n"}},
      {{2, 5}, {}, {"Mesh::clear: 2 vertices could not be removed\n"}},
      {{}, {3}, {"Mesh::clear: 1 faces could not be removed\n", "Mesh::clear: 3 vertices could not be removed\n"}},
  };
  for (const Case& c : cases) {
    StubbornMesh m;
    buildOctahedron(m);
    m.keptVertices = c.vertices;
    m.keptFaces = c.faces;
    StderrCapture err;
    m.clear();
    const std::string said = err.text();
    if (c.reports.empty()) {
      EXPECT_EQ(said, "");
    }
    for (const std::string& report : c.reports) EXPECT_NE(said.find(report), std::string::npos) << said;
    EXPECT_EQ(m.numVertices(), int(c.vertices.size() + (c.faces.empty() ? 0 : 3)));
    m.keptVertices.clear();
    m.keptFaces.clear();
    m.clear();
    EXPECT_EQ(m.numVertices(), 0);
    EXPECT_EQ(m.numFaces(), 0);
  }
}

}  // namespace

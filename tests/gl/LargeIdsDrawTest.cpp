// A mesh whose ids run from 2^23 - 1 to 2^31 - 2 is read, drawn and picked
// exactly as the same mesh numbered 1, 2, 3, ...: the same pixels walked and
// replayed from recordings (with buffer objects where the mesh has one
// colour), and the same face under every point of the grid.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "gl/DrawRecording.h"
#include "gl/HeadlessGL.h"
#include "gl/MeshDrawing.h"
#include "gl/PickFace.h"
#include "support/LargeIdGrid.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

constexpr int kSize = 96;

void load(ViewerMesh& mesh, const std::string& text) {
  std::istringstream is(text);
  mesh.load(is);
}

struct DrawCase {
  const char* name;
  bool coloured;      // a colour header, drawn with the vertex colours
  bool flat, edges;
  bool buffersExpected;  // the recording holds buffer objects
  // Lines of vertex colours meet at the vertices, where the later one in
  // the edges' map order, which the ids' hashes give, covers the earlier:
  // such a picture is compared with the same mesh's walk only.
  bool sameAsSmallIds;
};

class LargeIdsDrawTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.ok()) << gl.error();
    meshDrawOptions = MeshDrawOptions();
    // The grid tipped back a little, lit from the upper right of the eye.
    glMatrixMode(GL_PROJECTION);
    glOrtho(-1, 1, -1, 1, -2, 2);
    glMatrixMode(GL_MODELVIEW);
    const GLfloat light[] = {0.3f, 0.5f, 1, 0};
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    glRotated(-30, 1, 0.4, 0);
    for (GLenum what : {GL_DEPTH_TEST, GL_LIGHTING, GL_LIGHT0}) glEnable(what);
  }
  void TearDown() override {
    meshDrawOptions = MeshDrawOptions();
    DrawRecording::enabled = true;
  }
  // One frame of mesh; with recorded, the second replay of its recording.
  std::vector<std::uint8_t> frame(const DrawCase& c, const ViewerMesh& mesh, bool recorded) {
    DrawRecording::enabled = recorded;
    set.release();
    const Array<Rgb> specular;  // as the appearance leaves them for sparse ids: none
    const Array<double> shininess;
    std::vector<std::uint8_t> pixels;
    for (int pass = 0; pass < (recorded ? 2 : 1); ++pass) {
      glClearColor(1, 1, 1, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      set.draw(DrawKey(), [&] {
        if (c.coloured)
          drawMeshVertexColors(mesh, specular, shininess);
        else
          drawMeshColored(mesh, specular, shininess, mesh.meshColor);
        if (c.edges) {
          pushEdgeOffset();
          drawEdgeLinesBothSides(mesh);
          glPopMatrix();
        }
      });
      glFinish();
      pixels = gl.readPixels();
    }
    return pixels;
  }
  HeadlessGL gl{kSize, kSize};
  DrawRecordingSet set;
};

TEST_F(LargeIdsDrawTest, readsTheRecordsUnderTheirIds) {
  const LargeIdGrid grid;
  ViewerMesh small, large;
  load(small, grid.text(false, true));
  load(large, grid.text(true, true));
  ASSERT_EQ(large.numVertices(), grid.vertexCount());
  ASSERT_EQ(large.numFaces(), grid.faceCount());
  for (int k = 1; k <= grid.vertexCount(); ++k) {
    const Vertex* v = large.idvertex(grid.largeVertexId(k));
    const Vertex* w = small.idvertex(k);
    ASSERT_TRUE(v && w) << k;
    EXPECT_EQ(v->point, w->point) << k;
    EXPECT_EQ(v->color, w->color) << k;  // the header's k-th colour
    EXPECT_EQ(v->normal, w->normal) << k;
  }
  for (int f = 1; f <= grid.faceCount(); ++f) {
    const Face* face = large.idface(grid.largeFaceId(f));
    ASSERT_TRUE(face) << f;
    std::vector<int> ring;
    for (const Vertex* v : large.vertices(face)) ring.push_back(v->id);
    std::vector<int> expected;
    for (int k : grid.ring(f)) expected.push_back(grid.largeVertexId(k));
    EXPECT_EQ(ring, expected) << f;
  }
}

TEST_F(LargeIdsDrawTest, drawsTheSmallIdsPicture) {
  const DrawCase cases[] = {
      {"vertex colours", true, false, false, false, true},
      {"vertex colours, edges", true, false, true, true, false},
      {"one colour", false, false, false, true, true},
      {"one colour, edges", false, false, true, true, true},
      {"one colour, flat", false, true, false, true, true},
  };
  const LargeIdGrid grid(9);
  for (const DrawCase& c : cases) {
    ViewerMesh small, large;
    load(small, grid.text(false, c.coloured));
    load(large, grid.text(true, c.coloured));
    meshDrawOptions.flatShading = c.flat;
    const std::vector<std::uint8_t> reference = frame(c, c.sameAsSmallIds ? small : large, false);
    int drawn = 0;
    for (std::size_t i = 0; i < reference.size(); i += 4) drawn += reference[i] != 255 || reference[i + 1] != 255;
    EXPECT_GT(drawn, kSize * kSize / 3) << c.name;
    for (bool recorded : {false, true}) {
      const std::vector<std::uint8_t> pixels = frame(c, large, recorded);
      int differing = 0;
      for (std::size_t i = 0; i < pixels.size(); ++i) differing += pixels[i] != reference[i];
      EXPECT_EQ(0, differing) << c.name << (recorded ? ", replayed" : ", walked");
      if (recorded) {
        EXPECT_EQ(c.buffersExpected, set.bufferBytes() > 0) << c.name;
      }
    }
  }
}

// Mesh coordinates are device coordinates in x and y; z goes to 0.35 ... 0.65.
TEST_F(LargeIdsDrawTest, picksTheFaceUnderEveryPoint) {
  const LargeIdGrid grid;
  ViewerMesh large;
  load(large, grid.text(true, false));
  Matrix4 toNdc;
  toNdc(2, 2) = -0.5;
  toNdc(2, 3) = 0.5;
  for (int f = 1; f <= grid.faceCount(); ++f) {
    // The middle of the face's first three corners: inside the face, and
    // inside its own triangle of the quad.
    const std::vector<int> ring = grid.ring(f);
    Point2 mouse(0, 0);
    for (int i = 0; i < 3; ++i) mouse = Point2(mouse.x + grid.x(ring[i]) / 3, mouse.y + grid.y(ring[i]) / 3);
    Face* face = nullptr;
    Array<double> weights;
    Point3 hit;
    ASSERT_TRUE(pickFace(toNdc, large, mouse, face, weights, hit)) << f;
    EXPECT_EQ(face->id, grid.largeFaceId(f)) << f;
    ASSERT_EQ(weights.num(), int(ring.size())) << f;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(weights[i], 1.0 / 3, 1e-9) << f << " corner " << i;
    EXPECT_NEAR(hit.x, mouse.x, 1e-12) << f;
    EXPECT_NEAR(hit.y, mouse.y, 1e-12) << f;
  }
}

}  // namespace

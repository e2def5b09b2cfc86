// The recorded drawing against the walk it records: scenes drawn both ways
// must give the same pixels, apart from a few rasterisation ties where faces
// that the walk draws as separate polygons meet inside one batch of
// triangles. The flag cases of a scene run one after another on the same
// recordings, and some change the mesh or its appearance between them, so a
// recording that outlives what it depends on shows up as a difference. The
// state a frame leaves behind (current normal, colour, material) must be the
// walk's too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "gl/DrawRecording.h"
#include "gl/GLCaps.h"
#include "gl/HeadlessGL.h"
#include "gl/MeshDrawing.h"
#include "scene/MeshAppearance.h"
#include "scene/PlainFrame.h"
#include "scene/SceneView.h"
#include "scene/ShadowMap.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

constexpr int kWidth = 450, kHeight = 495;
// Pixels that may differ between the walk and the replay of one frame: ties
// of shared edges inside a triangle batch. Mesa's rasteriser sets up a batched
// triangle exactly as the polygon it replaces, so there it is none; a driver
// that splits polygons otherwise may differ at a few shared edges.
constexpr int kMostTies = 4;

std::vector<std::uint8_t> drawFrame(SceneView& scene, const RenderFlags& flags, const HeadlessGL& gl) {
  if (flags.shadows) {
    ShadowMap shadows(scene);
    shadows.computeSize();
    shadows.build();
    shadows.drawWithShadows(flags);
    shadows.releaseTextures();
  } else {
    drawPlainFrame(scene, flags);
  }
  glFinish();
  return gl.readPixels();
}

// What a frame leaves for the drawing after it (the light markers and the
// DUro draw with the current normal and material): current colour, normal
// and texture coordinates, and the materials of both sides.
std::vector<GLfloat> currentState() {
  std::vector<GLfloat> state;
  GLfloat v[4];
  for (GLenum what : {GLenum(GL_CURRENT_COLOR), GLenum(GL_CURRENT_NORMAL), GLenum(GL_CURRENT_TEXTURE_COORDS)}) {
    glGetFloatv(what, v);
    state.insert(state.end(), v, v + (what == GL_CURRENT_NORMAL ? 3 : 4));
  }
  for (GLenum face : {GLenum(GL_FRONT), GLenum(GL_BACK)}) {
    for (GLenum what : {GLenum(GL_AMBIENT), GLenum(GL_DIFFUSE), GLenum(GL_SPECULAR)}) {
      glGetMaterialfv(face, what, v);
      state.insert(state.end(), v, v + 4);
    }
    glGetMaterialfv(face, GL_SHININESS, v);
    state.push_back(v[0]);
  }
  return state;
}

int differingPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  int n = 0;
  for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
    if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++n;
  return n;
}

int nonWhitePixels(const std::vector<std::uint8_t>& a) {
  int n = 0;
  for (size_t i = 0; i + 3 < a.size(); i += 4)
    if (a[i] != 255 || a[i + 1] != 255 || a[i + 2] != 255) ++n;
  return n;
}

int recordingCount(const SceneView& scene) {
  int n = 0;
  for (const MeshRecord& r : scene.records)
    if (!r.shared) n += r.appearance->recordings.count();
  return n;
}

// One frame of a sequence: the flags and flat shading it is drawn with, and
// what changes in the scene before it.
struct FrameCase {
  const char* name;
  std::function<void(RenderFlags&)> flags;
  bool flat = false;
  std::function<void(SceneView&)> change = nullptr;
};

class RecordedDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.ok()) << gl.error();
    glCaps.probe();
    glCaps.configure(false);
    scene.setSize(kWidth, kHeight);
    scene.setNearFar(0.001, 1000);
  }
  void TearDown() override {
    DrawRecording::enabled = true;
    meshDrawOptions.flatShading = false;
  }

  void readSceneIn(const std::string& folder, const char* name) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    scene.readScene(name);
    ASSERT_EQ(chdir(cwd), 0);
    scene.setSize(kWidth, kHeight);
    base.perVertexColor = false;  // as the viewer sets it after a scene read
  }
  void readMesh(const std::string& name) {
    scene.readMesh(name.c_str(), false);
    scene.centerOnLargestMesh();
  }

  // Every case walked, then recorded and replayed; the replay must match the
  // walk up to kMostTies pixels and the recorded frame itself.
  void compare(const std::vector<FrameCase>& cases) {
    for (const FrameCase& c : cases) {
      if (c.change) c.change(scene);
      RenderFlags flags = base;
      if (c.flags) c.flags(flags);
      meshDrawOptions.flatShading = c.flat;
      DrawRecording::enabled = false;
      const std::vector<std::uint8_t> walked = drawFrame(scene, flags, gl);
      const std::vector<GLfloat> walkedState = currentState();
      DrawRecording::enabled = true;
      const std::vector<std::uint8_t> recorded = drawFrame(scene, flags, gl);
      const std::vector<std::uint8_t> replayed = drawFrame(scene, flags, gl);
      EXPECT_EQ(walkedState, currentState()) << c.name;
      EXPECT_GT(recordingCount(scene), 0) << c.name;
      EXPECT_GT(nonWhitePixels(walked), kWidth * kHeight / 50) << c.name << ": the frame shows the meshes";
      const int ties = differingPixels(walked, replayed);
      std::printf("%-40s %d differing pixels\n", c.name, ties);
      EXPECT_LE(ties, kMostTies) << c.name;
      EXPECT_EQ(0, differingPixels(recorded, replayed)) << c.name;
    }
  }

  HeadlessGL gl{kWidth, kHeight};
  SceneView scene;
  RenderFlags base;
};

TEST_F(RecordedDrawing, theRoomMatchesTheWalk) {
  readSceneIn(MESHVIEW_SOURCE_DIR, "meshes/room.sc");
  compare({
      {"room", nullptr},
      {"room, edges and normals", [](RenderFlags& f) { f.showEdges = f.showNormals = true; }},
      {"room, flat", nullptr, true},
      {"room, flat with edges", [](RenderFlags& f) { f.showEdges = true; }, true},
      {"room, specular off", [](RenderFlags& f) { f.specularLight = false; }},
      {"room, vertex colours", [](RenderFlags& f) { f.perVertexColor = true; }},
      {"room, texture", [](RenderFlags& f) { f.showTexture = true; }},
      {"room, texture and blend without lighting",
       [](RenderFlags& f) { f.showTexture = f.alphaBlend = true, f.useLighting = false; }},
      {"room, edges only", [](RenderFlags& f) { f.useShading = false, f.showEdges = true; }},
      {"room, shadows", [](RenderFlags& f) { f.shadows = true; }},
      {"room, shadows with texture", [](RenderFlags& f) { f.shadows = f.showTexture = true; }},
      {"room, mip-mapped texture", [](RenderFlags& f) { f.showTexture = f.mipMapping = true; },
       false, [](SceneView& s) { s.setMipMapping(true); }},
      {"room, crate coloured anew", [](RenderFlags& f) { f.showTexture = true; }, false,
       [](SceneView& s) { s.records[2].color = Rgb(0.1, 0.9, 0.1); }},
  });
}

TEST_F(RecordedDrawing, aTexturedMeshMatchesTheWalk) {
  readSceneIn(std::string(MESHVIEW_SOURCE_DIR) + "/tests/tools/scenes", "checker_cube.sc");
  compare({
      {"checker, texture", [](RenderFlags& f) { f.showTexture = true; }},
      {"checker, texture flat", [](RenderFlags& f) { f.showTexture = true; }, true},
      {"checker, texture with vertex colours", [](RenderFlags& f) { f.showTexture = f.perVertexColor = true; }},
      {"checker, texture blended", [](RenderFlags& f) { f.showTexture = f.alphaBlend = true; }},
      {"checker, texture unlit", [](RenderFlags& f) { f.showTexture = true, f.useLighting = false; }},
      {"checker, texture and shadows", [](RenderFlags& f) { f.showTexture = f.shadows = true; }},
      {"checker, mip maps", [](RenderFlags& f) { f.showTexture = f.mipMapping = true; }, false,
       [](SceneView& s) { s.setMipMapping(true); }},
      {"checker, mip maps then shadows", [](RenderFlags& f) { f.showTexture = f.mipMapping = f.shadows = true; }},
      {"checker, mesh and texture read again", [](RenderFlags& f) { f.showTexture = true; }, false,
       [](SceneView& s) {
         s.readMeshTexture(MESHVIEW_SOURCE_DIR "/tests/tools/scenes/checker_cube", false);
         s.centerOnLargestMesh();
       }},
  });
}

TEST_F(RecordedDrawing, aMeshWithVertexColoursMatchesTheWalk) {
  readMesh(MESHVIEW_TESTDATA "/meshes/bunny.m");
  auto colourByPosition = [](SceneView& s) {
    ViewerMesh& m = *s.records[0].mesh;
    Vector3 extent;
    const Point3 centre = m.boundingBox(extent);
    for (Vertex* v : m.vertices())
      v->color = Rgb(0.5 + (v->point.x - centre.x) / extent.x, 0.5 + (v->point.y - centre.y) / extent.y, 0.3);
    m.touch();
    s.records[0].appearance->buildVertexArrays();
  };
  compare({
      {"bunny, vertex colours", nullptr, false, colourByPosition},
      {"bunny, vertex colours flat", nullptr, true},
      {"bunny, one colour flat", [](RenderFlags& f) { f.perVertexColor = false; }, true},
      {"bunny, vertex colours with edges and normals", [](RenderFlags& f) { f.showEdges = f.showNormals = true; }},
      {"bunny, vertex colours unlit", [](RenderFlags& f) { f.useLighting = false; }},
      {"bunny, specular off", [](RenderFlags& f) { f.specularLight = false; }},
      {"bunny, shadows", [](RenderFlags& f) { f.shadows = true; }},
      {"bunny, turned", nullptr, false,
       [](SceneView& s) { s.records[0].mesh->transformMesh(Matrix4::translation(Vector3(0.01, 0.005, 0))); }},
      {"bunny, read again", nullptr, false,
       [](SceneView& s) {
         s.readMesh(MESHVIEW_TESTDATA "/meshes/cow.m", false);
         s.centerOnLargestMesh();
       }},
  });
}

// Quads and faces of up to ten sides stay polygons between the triangles.
TEST_F(RecordedDrawing, polygonsMatchTheWalk) {
  readMesh(MESHVIEW_TESTDATA "/meshes/double-torus-example.m");
  compare({
      {"polygons", nullptr},
      {"polygons, flat", nullptr, true},
      {"polygons, edges", [](RenderFlags& f) { f.showEdges = true; }},
      {"polygons, a face removed", nullptr, false,
       [](SceneView& s) {
         ViewerMesh& m = *s.records[0].mesh;
         m.removeFace(*m.faces().begin());
       }},
  });
}

// A recording belongs to the context it was made in: drawn in another one,
// the mesh is recorded there anew rather than replayed from a list name that
// means nothing (or something else) in it.
TEST_F(RecordedDrawing, anotherContextGetsItsOwnRecording) {
  readMesh(MESHVIEW_TESTDATA "/meshes/bunny.m");
  const std::vector<std::uint8_t> first = drawFrame(scene, base, gl);
  {
    HeadlessGL other(kWidth, kHeight);
    ASSERT_TRUE(other.ok()) << other.error();
    const std::vector<std::uint8_t> there = drawFrame(scene, base, other);
    EXPECT_EQ(0, differingPixels(first, there));
  }
  // The other context's end left none current.
  ASSERT_TRUE(gl.makeCurrent());
  EXPECT_EQ(0, differingPixels(first, drawFrame(scene, base, gl)));
}

}  // namespace

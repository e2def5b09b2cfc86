// The recorded drawing from buffer objects against the immediate-mode walk:
// for each routine and option the replay must give the walk's pixels and
// leave the walk's current colour, normal and materials, and the buffers
// must be used where they can be (one specular colour, smooth or per-vertex
// colours) and stay small.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "gl/DrawRecording.h"
#include "gl/HeadlessGL.h"
#include "gl/MeshDrawing.h"

namespace {

constexpr int kSize = 160;

// How the torus numbers its vertices: sparse ids take the buffers' hash-map
// path; ids beyond what a float holds exactly come without the per-vertex
// specular arrays (each vertex's specular is then its colour, so all vertices
// get one colour).
struct IdLayout {
  const char* name;
  int firstId, idStep;
  bool specularArrays;
};

// A torus of rings x segments quads split into triangles (every quadEvery-th
// quad kept whole when quadEvery > 0), coloured by position, with vertex and
// face normals.
struct Torus {
  Torus(int rings, int segments, const IdLayout& ids, int quadEvery = 0) {
    const int firstId = ids.firstId, idStep = ids.idStep;
    const double pi = std::acos(-1.0);
    std::vector<Vertex*> grid;
    for (int i = 0; i < rings; ++i)
      for (int j = 0; j < segments; ++j) {
        const double a = 2 * pi * i / rings, b = 2 * pi * j / segments;
        Vertex* v = mesh.createVertex(firstId + idStep * int(grid.size()));
        v->normal = Vector3(std::cos(a) * std::cos(b), std::sin(a) * std::cos(b), std::sin(b));
        v->point = Point3(std::cos(a) * 0.6, std::sin(a) * 0.6, 0) + 0.25 * v->normal;
        v->color = ids.specularArrays ? Rgb(0.5 + 0.5 * v->normal.x, 0.3, 0.5 + 0.5 * v->normal.z)
                                      : Rgb(0.7, 0.3, 0.5);
        grid.push_back(v);
      }
    auto at = [&](int i, int j) { return grid[size_t((i % rings) * segments + j % segments)]; };
    for (int i = 0; i < rings; ++i)
      for (int j = 0; j < segments; ++j) {
        const bool quad = quadEvery > 0 && (i * segments + j) % quadEvery == 0;
        for (int t = 0; t < (quad ? 1 : 2); ++t) {
          Array<Vertex*> ring;
          ring.push(at(i, j));
          ring.push(t == 0 ? at(i + 1, j) : at(i + 1, j + 1));
          ring.push(t == 0 ? at(i + 1, j + 1) : at(i, j + 1));
          if (quad) ring.push(at(i, j + 1));
          Face* f = mesh.createFace(ring);
          f->normal = normalize(cross(ring[1]->point - ring[0]->point, ring[2]->point - ring[0]->point));
        }
      }
    if (!ids.specularArrays) return;
    // Indexed by id - 1, as the appearance holds them.
    const int largest = firstId + idStep * int(grid.size());
    specular.setSizeExact(largest);
    shininess.setSizeExact(largest);
    for (int i = 0; i < largest; ++i) specular[i] = Rgb(0.6, 0.6, 0.6), shininess[i] = 20;
  }
  Mesh mesh;
  Array<Rgb> specular;
  Array<double> shininess;
};

struct DrawCase {
  const char* name;
  bool vertexColors, flat, edges, lit;
  bool variedSpecular;    // one vertex with its own specular colour
  bool buffersExpected;   // the faces or edges come from buffer objects
  double mostBytesPerTriangle;
};

class MeshBuffersTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.ok()) << gl.error();
    meshDrawOptions = MeshDrawOptions();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -2, 2);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotated(50, 1, 0.3, 0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHT0);
    const GLfloat position[] = {0.3f, 0.5f, 1, 0};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
  }
  void TearDown() override {
    meshDrawOptions = MeshDrawOptions();
    MeshBuffers::leastPerThread = kLeastPerThread;
    MeshBuffers::mostThreads = kMostThreads;
    DrawRecording::enabled = true;
  }
  std::vector<std::uint8_t> frame(const DrawCase& c, Torus& t) {
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor3f(0.2f, 0.7f, 0.1f);  // what unlit edges take
    if (c.lit)
      glEnable(GL_LIGHTING);
    else
      glDisable(GL_LIGHTING);
    DrawKey key;
    key.add(c.vertexColors).add(c.flat).add(c.edges).add(c.variedSpecular);
    set.draw(key, [&] {
      if (c.vertexColors)
        drawMeshVertexColors(t.mesh, t.specular, t.shininess);
      else
        drawMeshColored(t.mesh, t.specular, t.shininess, Rgb(0.8, 0.5, 0.2));
    });
    glFinish();
    return gl.readPixels();
  }
  static std::vector<GLfloat> currentState() {
    std::vector<GLfloat> state(4 + 3);
    glGetFloatv(GL_CURRENT_COLOR, &state[0]);
    glGetFloatv(GL_CURRENT_NORMAL, &state[4]);
    GLfloat v[4];
    for (GLenum face : {GLenum(GL_FRONT), GLenum(GL_BACK)})
      for (GLenum what : {GLenum(GL_AMBIENT), GLenum(GL_DIFFUSE), GLenum(GL_SPECULAR), GLenum(GL_SHININESS)}) {
        glGetMaterialfv(face, what, v);
        state.insert(state.end(), v, v + (what == GL_SHININESS ? 1 : 4));
      }
    return state;
  }
  HeadlessGL gl{kSize, kSize};
  DrawRecordingSet set;
  const std::size_t kLeastPerThread = MeshBuffers::leastPerThread, kMostThreads = MeshBuffers::mostThreads;
};

// How the buffers are filled: on one thread, or in chunks of a few faces on
// several, whose arrays and runs of triangles and polygons are joined; with
// some quads among the triangles, runs end and start inside chunks and at
// their borders.
struct Filling {
  const char* name;
  std::size_t leastPerThread, mostThreads;
  int quadEvery;
};

TEST_F(MeshBuffersTest, theReplayIsTheWalk) {
  const DrawCase cases[] = {
      {"vertex colours", true, false, false, true, false, true, 40},
      {"vertex colours, edges", true, false, true, true, false, true, 60},
      {"vertex colours, flat", true, true, false, true, false, true, 40},
      {"vertex colours, unlit edges", true, false, true, false, false, true, 60},
      {"one colour", false, false, false, true, false, true, 40},
      {"one colour, edges", false, false, true, true, false, true, 60},
      {"one colour, flat (a buffer entry per corner)", false, true, false, true, false, true, 72},
      {"one colour, flat with edges", false, true, true, true, false, true, 72 + 42},
      {"vertex colours, one vertex's own specular", true, false, false, true, true, false, 0},
  };
  const IdLayout layouts[] = {
      {"dense ids", 1, 1, true}, {"sparse ids", 7, 1000, true}, {"ids from 2^24", (1 << 24) + 1, 1, false}};
  const Filling fillings[] = {{"one thread", 1 << 16, 1, 0},
                              {"seven threads", 5, 7, 0},
                              {"seven threads, some quads", 5, 7, 3},
                              {"three threads, a quad a chunk", 128, 3, 96}};
  for (const Filling& fill : fillings) {
    for (const IdLayout& ids : layouts) {
      for (const DrawCase& c : cases) {
        MeshBuffers::leastPerThread = fill.leastPerThread;
        MeshBuffers::mostThreads = fill.mostThreads;
        Torus t(24, 16, ids, fill.quadEvery);
        Vertex* first = t.mesh.idvertex(ids.firstId);
        if (c.variedSpecular && ids.specularArrays) t.specular[first->id - 1] = Rgb(0.1, 0.9, 0.1);
        if (c.variedSpecular && !ids.specularArrays) first->color = Rgb(0.1, 0.9, 0.1);
        meshDrawOptions.flatShading = c.flat;
        meshDrawOptions.drawEdges = c.edges;
        set.release();
        DrawRecording::enabled = false;
        const std::vector<std::uint8_t> walked = frame(c, t);
        const std::vector<GLfloat> walkedState = currentState();
        DrawRecording::enabled = true;
        frame(c, t);
        const std::vector<std::uint8_t> replayed = frame(c, t);
        const std::string idKind = std::string(ids.name) + ", " + fill.name;
        EXPECT_EQ(walkedState, currentState()) << c.name << ", " << idKind;
        int differing = 0, drawn = 0;
        for (size_t i = 0; i < walked.size(); i += 4) {
          differing += walked[i] != replayed[i] || walked[i + 1] != replayed[i + 1] || walked[i + 2] != replayed[i + 2];
          drawn += walked[i] != 255 || walked[i + 1] != 255 || walked[i + 2] != 255;
        }
        EXPECT_GT(drawn, kSize * kSize / 10) << c.name;
        EXPECT_EQ(0, differing) << c.name << ", " << idKind;
        int triangles = 0;  // a quad counts as the two triangles it stands for
        for (const Face* f : t.mesh.faces()) triangles += t.mesh.numVertices(f) - 2;
        const double perTriangle = double(set.bufferBytes()) / triangles;
        EXPECT_EQ(c.buffersExpected, set.bufferBytes() > 0) << c.name << ", " << idKind;
        if (c.buffersExpected) {
          EXPECT_LE(perTriangle, c.mostBytesPerTriangle) << c.name;
        }
      }
    }
  }
  set.release();
}

}  // namespace

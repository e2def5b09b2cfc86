#include "gl/MeshDrawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "gl/HeadlessGL.h"

namespace {

// A mesh built by hand: points, colours and normals set directly.
class HandMesh {
 public:
  Vertex* vertex(double x, double y, double z, const Rgb& color = Rgb(), const Vector3& normal = {0, 0, 1}) {
    Vertex* v = mesh.createVertex();
    v->point = Point3(x, y, z);
    v->color = color;
    v->normal = normal;
    return v;
  }
  Face* face(std::initializer_list<Vertex*> ring, const Vector3& normal = {0, 0, 1}) {
    Array<Vertex*> va;
    for (Vertex* v : ring) va.push(v);
    Face* f = mesh.createFace(va);
    f->normal = normal;
    return f;
  }
  // Specular colour and shininess per vertex, as the appearance holds them.
  void materials(const Rgb& specularColor, double shine) {
    specular.setSizeExact(mesh.numVertices());
    shininess.setSizeExact(mesh.numVertices());
    for (int i = 0; i < mesh.numVertices(); ++i) {
      specular[i] = specularColor;
      shininess[i] = shine;
    }
  }

  Mesh mesh;
  Array<Rgb> specular;
  Array<double> shininess;
};

const Rgb kBlack(0, 0, 0);

class MeshDrawingTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.ok()) << gl.error();
    meshDrawOptions = MeshDrawOptions();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -2, 2);  // the eye looks down -z; larger z is nearer
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    // One white light shining from the eye along -z, no ambient light.
    const GLfloat none[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1}, fromEye[4] = {0, 0, 1, 0};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
    glLightfv(GL_LIGHT0, GL_AMBIENT, none);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    glLightfv(GL_LIGHT0, GL_POSITION, fromEye);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 0);  // highlights straight ahead
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glEnable(GL_NORMALIZE);
  }

  // A square from (-0.8, -0.8) to (0.8, 0.8) at height z, two triangles
  // sharing the diagonal from lower left to upper right.
  void square(HandMesh& m, double z, const Rgb& color, std::vector<Vector3> normals = {}) {
    if (normals.empty()) normals.assign(4, Vector3(0, 0, 1));
    Vertex* a = m.vertex(-0.8, -0.8, z, color, normals[0]);
    Vertex* b = m.vertex(0.8, -0.8, z, color, normals[1]);
    Vertex* c = m.vertex(0.8, 0.8, z, color, normals[2]);
    Vertex* d = m.vertex(-0.8, 0.8, z, color, normals[3]);
    m.face({a, b, c});
    m.face({a, c, d});
  }

  Vector3 currentNormal() {
    GLfloat n[4] = {};
    glGetFloatv(GL_CURRENT_NORMAL, n);
    return Vector3(n[0], n[1], n[2]);
  }

  HeadlessGL gl{64, 64};
};

}  // namespace

TEST_F(MeshDrawingTest, OneColourLitWithFlatOrSmoothNormals) {
  HandMesh quad;
  // Vertex normals lean left on the left and right on the right; the face
  // normal faces the eye.
  const Vector3 left = normalize(Vector3(-1, 0, 1)), right = normalize(Vector3(1, 0, 1));
  Vertex* a = quad.vertex(-0.8, -0.8, 0, Rgb(), left);
  Vertex* b = quad.vertex(0.8, -0.8, 0, Rgb(), right);
  Vertex* c = quad.vertex(0.8, 0.8, 0, Rgb(), right);
  Vertex* d = quad.vertex(-0.8, 0.8, 0, Rgb(), left);
  quad.face({a, b, c, d});
  quad.materials(kBlack, 1);
  const Rgb red(1, 0, 0);

  drawMeshColored(quad.mesh, quad.specular, quad.shininess, red);
  EXPECT_NEAR(currentNormal().x, left.x, 1e-6);  // the last corner's own normal
  auto smooth = gl.pixel(32, 32);
  EXPECT_NEAR(smooth.r, 255 * left.z, 3);
  EXPECT_EQ(smooth.g, 0);
  GLint shadeModel = 0;
  glGetIntegerv(GL_SHADE_MODEL, &shadeModel);
  EXPECT_EQ(shadeModel, GL_SMOOTH);
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));

  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  meshDrawOptions.flatShading = true;
  drawMeshColored(quad.mesh, quad.specular, quad.shininess, red);
  EXPECT_EQ(currentNormal(), Vector3(0, 0, 1));  // only the face normal was sent
  EXPECT_GE(gl.pixel(32, 32).r, 254);
  EXPECT_GE(gl.pixel(10, 50).r, 254);
  glGetIntegerv(GL_SHADE_MODEL, &shadeModel);
  EXPECT_EQ(shadeModel, GL_FLAT);

  // Per-vertex colours keep the vertex normals under flat shading.
  drawMeshVertexColors(quad.mesh, quad.specular, quad.shininess);
  EXPECT_NEAR(currentNormal().x, left.x, 1e-6);
}

TEST_F(MeshDrawingTest, PerVertexColoursBlendAcrossTheFaceLitOrUnlit) {
  HandMesh tri;
  tri.face({tri.vertex(-0.9, -0.9, 0, Rgb(1, 0, 0)), tri.vertex(0.9, -0.9, 0, Rgb(0, 1, 0)),
            tri.vertex(-0.9, 0.9, 0, Rgb(0, 0, 1))});
  tri.materials(kBlack, 1);
  for (bool lighting : {true, false}) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Unlit, the vertex colours must replace the current colour, which is
    // white in a fresh context.
    glColor4f(1, 1, 1, 1);
    if (lighting)
      glEnable(GL_LIGHTING);
    else
      glDisable(GL_LIGHTING);
    drawMeshVertexColors(tri.mesh, tri.specular, tri.shininess);
    auto nearRed = gl.pixel(4, 4), nearGreen = gl.pixel(58, 4), nearBlue = gl.pixel(4, 58);
    EXPECT_GT(nearRed.r, 200) << lighting;
    EXPECT_GT(nearGreen.g, 200) << lighting;
    EXPECT_GT(nearBlue.b, 200) << lighting;
    EXPECT_LT(nearRed.g + nearRed.b, 60) << lighting;
    EXPECT_LT(nearGreen.r + nearGreen.b, 60) << lighting;
    EXPECT_LT(nearBlue.r + nearBlue.g, 60) << lighting;
    EXPECT_EQ(gl.pixel(60, 60).r + gl.pixel(60, 60).g + gl.pixel(60, 60).b, 0) << lighting;  // outside
  }
}

TEST_F(MeshDrawingTest, SpecularArraysAddHighlightsAndBlackTurnsThemOff) {
  HandMesh quad;
  square(quad, 0, Rgb(0.4, 0.4, 0.4));
  quad.materials(kBlack, 1);
  drawMeshColored(quad.mesh, quad.specular, quad.shininess, Rgb(0.4, 0.4, 0.4));
  const int plain = gl.pixel(32, 32).r;
  EXPECT_NEAR(plain, 102, 3);

  quad.materials(Rgb(0.5, 0.5, 0.5), 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  drawMeshVertexColors(quad.mesh, quad.specular, quad.shininess);
  EXPECT_NEAR(gl.pixel(32, 32).r, 102 + 128, 4);

  // Arrays shorter than the vertex ids fall back to the vertex colour.
  Array<Rgb> none;
  Array<double> noShine;
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  drawMeshColored(quad.mesh, none, noShine, Rgb(0.4, 0.4, 0.4));
  EXPECT_NEAR(gl.pixel(32, 32).r, 102 + 102, 4);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(MeshDrawingTest, CullingFacesAndEdgesFollowTheOptions) {
  HandMesh back;
  // Clockwise on the screen: seen from behind.
  back.face({back.vertex(-0.8, -0.8, 0), back.vertex(-0.8, 0.8, 0), back.vertex(0.8, -0.8, 0)});
  back.materials(kBlack, 1);
  drawMeshColored(back.mesh, back.specular, back.shininess, Rgb(1, 1, 1));
  EXPECT_EQ(gl.pixel(20, 20).r, 0);
  meshDrawOptions.cullBackFaces = false;
  drawMeshColored(back.mesh, back.specular, back.shininess, Rgb(1, 1, 1));
  EXPECT_GT(gl.pixel(20, 20).r, 0);
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));

  // Without faces only the edges appear.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  HandMesh quad;
  square(quad, 0, Rgb(1, 1, 1));
  quad.materials(kBlack, 1);
  meshDrawOptions.drawFaces = false;
  meshDrawOptions.drawEdges = true;
  drawMeshVertexColors(quad.mesh, quad.specular, quad.shininess);
  EXPECT_GT(gl.pixel(32, 32).r, 200);  // on the diagonal
  EXPECT_EQ(gl.pixel(40, 24).r, 0);    // inside a face, off the diagonal
}

TEST_F(MeshDrawingTest, OffsetEdgesShowOverTheirFacesFromAnySide) {
  HandMesh quad;
  square(quad, 0, Rgb(0.5, 0.5, 0.5));
  quad.materials(kBlack, 1);
  meshDrawOptions.cullBackFaces = false;
  // Seen from behind: the mesh's own +z points away from the eye, so only
  // the eye direction taken through the model-view matrix lifts the lines.
  for (double turn : {0.0, 180.0, 60.0}) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glRotated(turn, 0, 1, 0);
    glEnable(GL_LIGHTING);
    drawMeshColored(quad.mesh, quad.specular, quad.shininess, Rgb(0.5, 0.5, 0.5));
    glDisable(GL_LIGHTING);
    glColor3f(1, 0, 0);
    pushEdgeOffset();
    drawEdgeLinesBothSides(quad.mesh);
    glPopMatrix();
    // The shared diagonal (t, t, 0) shows at x = t cos(turn): on row 40,
    // t = 0.265625 (a pixel centre).
    const double t = 40.5 / 32 - 1;
    const int column = int((t * std::cos(turn * M_PI / 180) + 1) * 32);
    auto onLine = gl.pixel(column, 40);
    EXPECT_EQ(onLine.r, 255) << turn;
    EXPECT_EQ(onLine.g, 0) << turn;
    GLdouble m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    EXPECT_NEAR(m[12] + m[13] + m[14], 0, 1e-12) << "the matrix is restored";
  }
}

TEST_F(MeshDrawingTest, FaceNormalsAreDrawnOverEverything) {
  HandMesh cover, behind;
  square(cover, 0.5, Rgb(0.2, 0.2, 0.2));
  cover.materials(kBlack, 1);
  // A triangle below the cover whose normals point sideways along +x.
  const double row48 = 48.5 / 32 - 1;  // a pixel centre
  behind.face({behind.vertex(-0.5, -0.5, -0.5), behind.vertex(-0.5, row48, -0.5), behind.vertex(-0.5, 0, -0.9)},
              Vector3(4, 0, 0));
  // A zero face normal gives zero-length lines and no error.
  behind.face({behind.vertex(0.6, 0.6, -0.5), behind.vertex(0.7, 0.6, -0.5), behind.vertex(0.6, 0.7, -0.5)},
              Vector3(0, 0, 0));
  drawMeshColored(cover.mesh, cover.specular, cover.shininess, Rgb(0.2, 0.2, 0.2));
  drawFaceNormals(behind.mesh, Rgb(0.8, 0.8, 0.2), 0.25);
  // From (-0.5, row48) a line of length 0.25 along +x: pixels 16 to 24 of row 48.
  auto onNormal = gl.pixel(20, 48), beyond = gl.pixel(28, 48);
  EXPECT_NEAR(onNormal.r, 204, 2);
  EXPECT_NEAR(onNormal.b, 51, 2);
  EXPECT_LT(beyond.r, 100);  // the cover's grey
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

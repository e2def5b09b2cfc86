#include "gl/MeshDrawing.h"

#include <GL/gl.h>

#include "geometry/Matrices.h"
#include "gl/ColorSetters.h"
#include "gl/DrawRecording.h"

MeshDrawOptions meshDrawOptions;
const Array<Rgb> kBlackSpecular;

namespace {

void shadeAndCull() {
  glShadeModel(meshDrawOptions.flatShading ? GL_FLAT : GL_SMOOTH);
  if (meshDrawOptions.cullBackFaces)
    glEnable(GL_CULL_FACE);
  else
    glDisable(GL_CULL_FACE);
}

// The per-vertex specular colour and shininess of the polygon routines; a
// vertex beyond an array has its own colour as specular colour, shininess 1.
Rgb specularOf(const Vertex* v, const Array<Rgb>& specular) {
  if (&specular == &kBlackSpecular) return Rgb(0, 0, 0);
  const int i = v->id - 1;
  return i >= 0 && i < specular.num() ? specular[i] : v->color;
}
double shininessOf(const Vertex* v, const Array<double>& shininess) {
  const int i = v->id - 1;
  return i >= 0 && i < shininess.num() ? shininess[i] : 1.0;
}
void vertexSpecular(const Vertex* v, const Array<Rgb>& specular, const Array<double>& shininess) {
  setMaterial(GL_FRONT_AND_BACK, GL_SPECULAR, specularOf(v, specular), 1);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, GLfloat(shininessOf(v, shininess)));
}

void vertexPoint(const Vertex* v) { glVertex3f(GLfloat(v->point.x), GLfloat(v->point.y), GLfloat(v->point.z)); }

// While a recording is made: the mesh's buffers for its faces, when every
// vertex has the same specular colour and shininess (then set once before the
// faces); else null, and the faces are walked into the list.
MeshBuffers* faceBuffers(const Mesh& mesh, const Array<Rgb>& specular, const Array<double>& shininess,
                         bool flatCorners = false) {
  if (!DrawRecording::batching() || mesh.numFaces() == 0) return nullptr;
  const Vertex* first = nullptr;
  Rgb firstSpecular;
  double firstShininess = 0;
  for (const Vertex* v : mesh.vertices()) {
    const Rgb s = specularOf(v, specular);
    const double shine = shininessOf(v, shininess);
    if (!first) {
      first = v, firstSpecular = s, firstShininess = shine;
    } else if (s.r != firstSpecular.r || s.g != firstSpecular.g || s.b != firstSpecular.b ||
               shine != firstShininess) {
      return nullptr;
    }
  }
  MeshBuffers* buffers = DrawRecording::buffersFor(mesh, false, flatCorners);
  if (buffers) vertexSpecular(first, specular, shininess);
  return buffers;
}

void edges(const Mesh& mesh, GLenum materialFace) {
  glLineWidth(1);
  if (MeshBuffers* buffers = DrawRecording::buffersFor(mesh, true)) {
    DrawRecording::addStep([buffers, materialFace] { buffers->drawEdges(materialFace); });
    // The state the walk leaves: the last line end's material and normal.
    const Vertex* v = buffers->lastEdgeEnd();
    setMaterial(materialFace, GL_AMBIENT_AND_DIFFUSE, v->color, 1);
    glNormal3f(GLfloat(v->normal.x), GLfloat(v->normal.y), GLfloat(v->normal.z));
    return;
  }
  // While recording, the lines share one GL_LINES: the same independent
  // lines, which the driver replays as one draw.
  const bool batch = DrawRecording::batching();
  if (batch) glBegin(GL_LINES);
  for (Edge* e : mesh.edgesByVertices()) {
    if (!batch) glBegin(GL_LINES);
    for (const Vertex* v : {mesh.vertex1(e), mesh.vertex2(e)}) {
      setMaterial(materialFace, GL_AMBIENT_AND_DIFFUSE, v->color, 1);
      glNormal3f(GLfloat(v->normal.x), GLfloat(v->normal.y), GLfloat(v->normal.z));
      vertexPoint(v);
    }
    if (!batch) glEnd();
  }
  if (batch) glEnd();
}

}  // namespace

void drawMeshVertexColors(const Mesh& mesh, const Array<Rgb>& specular, const Array<double>& shininess) {
  shadeAndCull();
  if (meshDrawOptions.drawFaces) {
    auto corner = [&](const FaceCorner& c) {
      const Vertex* v = c.vertex;
      setMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, v->color, 1);
      setColor(v->color, 1);  // what is drawn with lighting off
      vertexSpecular(v, specular, shininess);
      glNormal3dv(v->normal.data());
      if (c.sendsVertex) vertexPoint(v);
    };
    if (MeshBuffers* buffers = faceBuffers(mesh, specular, shininess)) {
      DrawRecording::addStep([buffers] { buffers->drawFaces(true); });
      corner(FaceCorner{nullptr, buffers->lastCorner(), 0, false});
      if (meshDrawOptions.drawEdges) drawEdgeLines(mesh);
      return;
    }
    FacePrimitives primitives;
    for (Face* f : mesh.faces()) {
      for (const FaceCorner& c : primitives.begin(f)) corner(c);
      primitives.end();
    }
    for (const FaceCorner& c : primitives.finish()) corner(c);
  }
  if (meshDrawOptions.drawEdges) drawEdgeLines(mesh);
}

void drawMeshColored(const Mesh& mesh, const Array<Rgb>& specular, const Array<double>& shininess,
                     const Rgb& color) {
  shadeAndCull();
  setMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, color, 1);
  setColor(color, 1);
  if (meshDrawOptions.drawFaces) {
    const bool vertexNormals = !meshDrawOptions.flatShading;
    auto corner = [&](const FaceCorner& c) {
      const Vertex* v = c.vertex;
      vertexSpecular(v, specular, shininess);
      if (vertexNormals) glNormal3dv(v->normal.data());
      if (c.sendsVertex) vertexPoint(v);
    };
    // With flat shading each corner takes its face's normal: the buffers
    // then hold one entry per corner.
    if (MeshBuffers* buffers = faceBuffers(mesh, specular, shininess, !vertexNormals)) {
      DrawRecording::addStep([buffers] { buffers->drawFaces(false); });
      if (!vertexNormals) glNormal3dv(buffers->lastFace()->normal.data());
      corner(FaceCorner{nullptr, buffers->lastCorner(), 0, false});
      if (meshDrawOptions.drawEdges) drawEdgeLines(mesh);
      return;
    }
    FacePrimitives primitives;
    for (Face* f : mesh.faces()) {
      const std::vector<FaceCorner>& corners = primitives.begin(f);
      glNormal3dv(f->normal.data());
      for (const FaceCorner& c : corners) corner(c);
      primitives.end();
    }
    for (const FaceCorner& c : primitives.finish()) corner(c);
  }
  if (meshDrawOptions.drawEdges) drawEdgeLines(mesh);
}

void drawFaceNormals(const Mesh& mesh, const Rgb& color, double length) {
  // Lighting is off so that glColor3f() takes effect, and the depth test is off so that surfaces
  // do not hide the lines. Both are switched on at the end, whatever they were before.
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glColor3f(GLfloat(color.r), GLfloat(color.g), GLfloat(color.b));
  glBegin(GL_LINES);
  for (Face* f : mesh.faces()) {
    const Vector3 n = normalize(f->normal) * length;
    // One line per corner, so a four-cornered face shows its normal four times.
    for (const Vertex* v : mesh.vertices(f)) {
      const Point3 tip = v->point + n;
      vertexPoint(v);
      glVertex3f(GLfloat(tip.x), GLfloat(tip.y), GLfloat(tip.z));
    }
  }
  glEnd();
  glEnable(GL_LIGHTING);
  glEnable(GL_DEPTH_TEST);
}

// Only the front material changes here; the two-sided form below also leaves the last edge
// vertex's colour in the back material.
void drawEdgeLines(const Mesh& mesh) { edges(mesh, GL_FRONT); }

void drawEdgeLinesBothSides(const Mesh& mesh) { edges(mesh, GL_FRONT_AND_BACK); }

// Leaves a matrix pushed and GL_MODELVIEW selected; the caller must pop it, as
// drawOffsetEdgeLines() does.
void pushEdgeOffset() {
  glMatrixMode(GL_MODELVIEW);
  Matrix4 modelView;
  // glGet runs at once even while a display list is being compiled, so a list holding this offset
  // would keep the view it was recorded in.
  glGetDoublev(GL_MODELVIEW_MATRIX, modelView.m);
  // The eye's +z axis in mesh coordinates: towards the viewer.
  const Vector3 d = transformVector(inverse(modelView), Vector3(0, 0, 1)) * 0.01;
  glPushMatrix();
  glTranslated(d.x, d.y, d.z);
}

#pragma once
// The driver's limit for drawing a triangle mesh: its positions, normals and
// colours in vertex buffers, every face one indexed triangle, drawn with one
// glDrawElements. The colours are the ambient and diffuse material through
// colour tracking, so with the same lights the picture is that of the
// per-vertex-colour routine; the specular material and shininess are one
// value for the mesh. Optionally also its edges, each once as a line between
// two entries of the same vertex buffer, drawn with one more glDrawElements.

#include <GL/gl.h>
#include <GL/glext.h>

#include <vector>

#include "gl/GLProcAddress.h"
#include "utils/Mesh_Mesh.h"

class VertexBufferMesh {
 public:
  // mesh must be all triangles; vertices are numbered by id. withEdges adds
  // the edges in the by-vertices order, vertex1 to vertex2, for drawEdges.
  explicit VertexBufferMesh(const Mesh& mesh, bool withEdges = false) {
    glGenBuffers = reinterpret_cast<PFNGLGENBUFFERSPROC>(getGLProcAddress("glGenBuffers"));
    glBindBuffer = reinterpret_cast<PFNGLBINDBUFFERPROC>(getGLProcAddress("glBindBuffer"));
    glBufferData = reinterpret_cast<PFNGLBUFFERDATAPROC>(getGLProcAddress("glBufferData"));
    glDeleteBuffers = reinterpret_cast<PFNGLDELETEBUFFERSPROC>(getGLProcAddress("glDeleteBuffers"));
    int largest = 0;
    for (Vertex* v : mesh.vertices()) largest = v->id > largest ? v->id : largest;
    std::vector<GLfloat> data(size_t(largest) * 9, 0.0f);
    for (Vertex* v : mesh.vertices()) {
      GLfloat* d = &data[size_t(v->id - 1) * 9];
      for (int a = 0; a < 3; ++a) {
        d[a] = GLfloat(v->point[a]);
        d[3 + a] = GLfloat(v->normal[a]);
      }
      d[6] = GLfloat(v->color.r);
      d[7] = GLfloat(v->color.g);
      d[8] = GLfloat(v->color.b);
    }
    std::vector<GLuint> indices;
    indices.reserve(size_t(mesh.numFaces()) * 3);
    for (Face* f : mesh.faces())
      for (const Vertex* v : mesh.vertices(f)) indices.push_back(GLuint(v->id - 1));
    count_ = GLsizei(indices.size());
    glGenBuffers(1, &vertices_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(GLfloat)), data.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &indices_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLuint)), indices.data(),
                 GL_STATIC_DRAW);
    if (withEdges) {
      std::vector<GLuint> ends;
      ends.reserve(size_t(mesh.numEdges()) * 2);
      for (Edge* e : mesh.edgesByVertices()) {
        ends.push_back(GLuint(mesh.vertex1(e)->id - 1));
        ends.push_back(GLuint(mesh.vertex2(e)->id - 1));
      }
      edgeCount_ = GLsizei(ends.size());
      glGenBuffers(1, &edges_);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, edges_);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(ends.size() * sizeof(GLuint)), ends.data(), GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  }
  ~VertexBufferMesh() {
    glDeleteBuffers(1, &vertices_);
    glDeleteBuffers(1, &indices_);
    if (edges_) glDeleteBuffers(1, &edges_);
  }
  VertexBufferMesh(const VertexBufferMesh&) = delete;
  VertexBufferMesh& operator=(const VertexBufferMesh&) = delete;

  // Smooth, back faces culled, the colours as ambient and diffuse material.
  void draw(const GLfloat specular[4], GLfloat shininess) const {
    glShadeModel(GL_SMOOTH);
    glEnable(GL_CULL_FACE);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
    drawElements(GL_TRIANGLES, indices_, count_, GL_FRONT_AND_BACK);
  }
  // The edges as lines one pixel wide, the colours as ambient and diffuse
  // material of the front: what the per-vertex-colour routine's edge lines
  // draw with lighting on.
  void drawEdges() const {
    glLineWidth(1);
    drawElements(GL_LINES, edges_, edgeCount_, GL_FRONT);
  }

 private:
  PFNGLGENBUFFERSPROC glGenBuffers;
  PFNGLBINDBUFFERPROC glBindBuffer;
  PFNGLBUFFERDATAPROC glBufferData;
  PFNGLDELETEBUFFERSPROC glDeleteBuffers;

  // One glDrawElements of count indices of the buffer indices, every vertex
  // array on, the colours tracked as the material of materialFace.
  void drawElements(GLenum mode, GLuint indices, GLsizei count, GLenum materialFace) const {
    glColorMaterial(materialFace, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
    const GLsizei stride = 9 * sizeof(GLfloat);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, nullptr);
    glNormalPointer(GL_FLOAT, stride, reinterpret_cast<const void*>(3 * sizeof(GLfloat)));
    glColorPointer(3, GL_FLOAT, stride, reinterpret_cast<const void*>(6 * sizeof(GLfloat)));
    glDrawElements(mode, count, GL_UNSIGNED_INT, nullptr);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDisable(GL_COLOR_MATERIAL);
  }

  GLuint vertices_ = 0, indices_ = 0, edges_ = 0;
  GLsizei count_ = 0, edgeCount_ = 0;
};

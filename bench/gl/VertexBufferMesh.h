#pragma once
// The driver's limit for drawing a triangle mesh: its positions, normals and
// colours in vertex buffers, every face one indexed triangle, drawn with one
// glDrawElements. The colours are the ambient and diffuse material through
// colour tracking, so with the same lights the picture is that of the
// per-vertex-colour routine; the specular material and shininess are one
// value for the mesh.

#include <GL/gl.h>
#include <GL/glext.h>

#include <vector>

#include "gl/GLProcAddress.h"
#include "utils/Mesh_Mesh.h"

class VertexBufferMesh {
 public:
  // mesh must be all triangles; vertices are numbered by id.
  explicit VertexBufferMesh(const Mesh& mesh) {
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
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  }
  ~VertexBufferMesh() {
    glDeleteBuffers(1, &vertices_);
    glDeleteBuffers(1, &indices_);
  }
  VertexBufferMesh(const VertexBufferMesh&) = delete;
  VertexBufferMesh& operator=(const VertexBufferMesh&) = delete;

  // Smooth, back faces culled, the colours as ambient and diffuse material.
  void draw(const GLfloat specular[4], GLfloat shininess) const {
    glShadeModel(GL_SMOOTH);
    glEnable(GL_CULL_FACE);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    const GLsizei stride = 9 * sizeof(GLfloat);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, nullptr);
    glNormalPointer(GL_FLOAT, stride, reinterpret_cast<const void*>(3 * sizeof(GLfloat)));
    glColorPointer(3, GL_FLOAT, stride, reinterpret_cast<const void*>(6 * sizeof(GLfloat)));
    glDrawElements(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDisable(GL_COLOR_MATERIAL);
  }

 private:
  PFNGLGENBUFFERSPROC glGenBuffers;
  PFNGLBINDBUFFERPROC glBindBuffer;
  PFNGLBUFFERDATAPROC glBufferData;
  PFNGLDELETEBUFFERSPROC glDeleteBuffers;
  GLuint vertices_ = 0, indices_ = 0;
  GLsizei count_ = 0;
};

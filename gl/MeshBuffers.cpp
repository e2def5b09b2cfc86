#include "gl/MeshBuffers.h"

#include <GL/glext.h>

#include <algorithm>
#include <unordered_map>

#include "gl/GLProcAddress.h"
#include "utils/Mesh_Mesh.h"

namespace {

// The buffer-object entry points, looked up once.
struct BufferEntryPoints {
  PFNGLGENBUFFERSPROC gen = nullptr;
  PFNGLBINDBUFFERPROC bind = nullptr;
  PFNGLBUFFERDATAPROC data = nullptr;
  PFNGLDELETEBUFFERSPROC del = nullptr;
  bool loaded = false;
  bool ok() const { return gen && bind && data && del; }
};

const BufferEntryPoints& entry() {
  static BufferEntryPoints e;
  if (!e.loaded) {
    e.gen = reinterpret_cast<PFNGLGENBUFFERSPROC>(getGLProcAddress("glGenBuffers"));
    e.bind = reinterpret_cast<PFNGLBINDBUFFERPROC>(getGLProcAddress("glBindBuffer"));
    e.data = reinterpret_cast<PFNGLBUFFERDATAPROC>(getGLProcAddress("glBufferData"));
    e.del = reinterpret_cast<PFNGLDELETEBUFFERSPROC>(getGLProcAddress("glDeleteBuffers"));
    e.loaded = true;
  }
  return e;
}

// The buffer index of each vertex: its place in the mesh's vertex order,
// looked up by id in a table when the ids are dense, else in a hash map.
class VertexIndex {
 public:
  explicit VertexIndex(const Mesh& mesh) {
    long smallest = 0, largest = -1;
    for (const Vertex* v : mesh.vertices()) {
      if (largest < smallest) smallest = largest = v->id;
      smallest = std::min<long>(smallest, v->id);
      largest = std::max<long>(largest, v->id);
    }
    const long n = mesh.numVertices();
    dense_ = largest - smallest + 1 <= 2 * n + 64;
    smallest_ = smallest;
    std::uint32_t next = 0;
    if (dense_) {
      table_.assign(std::size_t(std::max(0L, largest - smallest + 1)), 0);
      for (const Vertex* v : mesh.vertices()) table_[std::size_t(v->id - smallest)] = next++;
    } else {
      map_.reserve(std::size_t(n));
      for (const Vertex* v : mesh.vertices()) map_[v->id] = next++;
    }
  }
  std::uint32_t operator()(const Vertex* v) const {
    if (dense_) return table_[std::size_t(v->id - smallest_)];
    const auto it = map_.find(v->id);
    return it != map_.end() ? it->second : 0;
  }

 private:
  bool dense_ = true;
  long smallest_ = 0;
  std::vector<std::uint32_t> table_;
  std::unordered_map<int, std::uint32_t> map_;
};

constexpr int kFloatsPerVertex = 9;
constexpr int kFloatsPerCorner = 6;

}  // namespace

bool MeshBuffers::upload(GLenum target, GLuint& name, const void* data, std::size_t size) {
  const BufferEntryPoints& gl = entry();
  gl.gen(1, &name);
  gl.bind(target, name);
  gl.data(target, GLsizeiptr(size), data, GL_STATIC_DRAW);
  gl.bind(target, 0);
  if (name == 0 || glGetError() != GL_NO_ERROR) return false;
  bytes_ += size;
  return true;
}

template <typename Add>
void MeshBuffers::walkFaces(const Mesh& mesh, Add add) {
  std::vector<const Vertex*> ring;
  std::uint32_t corners = 0;
  for (const Face* f : mesh.faces()) {
    ring.clear();
    for (const Vertex* v : mesh.vertices(f)) ring.push_back(v);
    const std::uint32_t n = std::uint32_t(ring.size());
    if (n == 0) continue;
    lastCorner_ = ring.back();
    lastFace_ = f;
    // The triangle batch's order: from the second corner, the first last.
    if (n == 3) std::rotate(ring.begin(), ring.begin() + 1, ring.end());
    for (const Vertex* v : ring) add(f, v);
    if (n == 3 && !runs_.empty() && runs_.back().mode == GL_TRIANGLES)
      runs_.back().count += 3;
    else
      runs_.push_back(Run{n == 3 ? GLenum(GL_TRIANGLES) : GLenum(GL_POLYGON), corners, n});
    corners += n;
  }
}

bool MeshBuffers::buildFlatCorners(const Mesh& mesh) {
  release();
  if (!entry().ok() || mesh.numFaces() == 0) return false;
  // Position and face normal of each corner, interleaved.
  std::vector<GLfloat> data;
  data.reserve(std::size_t(mesh.numFaces()) * 3 * kFloatsPerCorner);
  walkFaces(mesh, [&](const Face* f, const Vertex* v) {
    const GLfloat d[kFloatsPerCorner] = {GLfloat(v->point.x),  GLfloat(v->point.y),  GLfloat(v->point.z),
                                         GLfloat(f->normal.x), GLfloat(f->normal.y), GLfloat(f->normal.z)};
    data.insert(data.end(), d, d + kFloatsPerCorner);
  });
  flatCorners_ = true;
  if (!lastCorner_ || !upload(GL_ARRAY_BUFFER, vertices_, data.data(), data.size() * sizeof(GLfloat))) {
    release();
    return false;
  }
  return true;
}

bool MeshBuffers::build(const Mesh& mesh) {
  release();
  if (!entry().ok() || mesh.numVertices() == 0) return false;
  const VertexIndex index(mesh);
  // Each array goes to the driver before the next is made, so that only one
  // of them is held twice at a time.
  {
    std::vector<std::uint32_t> indices;
    indices.reserve(std::size_t(mesh.numFaces()) * 3);
    walkFaces(mesh, [&](const Face*, const Vertex* v) { indices.push_back(index(v)); });
    if (!lastCorner_) {  // no face has a corner: nothing to draw
      release();
      return false;
    }
    if (!upload(GL_ELEMENT_ARRAY_BUFFER, faceIndices_, indices.data(), indices.size() * sizeof(std::uint32_t))) {
      release();
      return false;
    }
  }
  // Position, normal and colour of each vertex, interleaved.
  std::vector<GLfloat> data;
  data.reserve(std::size_t(mesh.numVertices()) * kFloatsPerVertex);
  for (const Vertex* v : mesh.vertices()) {
    const GLfloat d[kFloatsPerVertex] = {GLfloat(v->point.x),  GLfloat(v->point.y),  GLfloat(v->point.z),
                                         GLfloat(v->normal.x), GLfloat(v->normal.y), GLfloat(v->normal.z),
                                         GLfloat(v->color.r),  GLfloat(v->color.g),  GLfloat(v->color.b)};
    data.insert(data.end(), d, d + kFloatsPerVertex);
  }
  const bool ok = upload(GL_ARRAY_BUFFER, vertices_, data.data(), data.size() * sizeof(GLfloat));
  if (!ok) release();
  return ok;
}

bool MeshBuffers::buildEdges(const Mesh& mesh) {
  if (faceIndices_ == 0 || flatCorners_) return false;
  const VertexIndex index(mesh);
  std::vector<std::uint32_t> indices;
  indices.reserve(std::size_t(mesh.numEdges()) * 2);
  for (const Edge* e : mesh.edgesByVertices()) {
    indices.push_back(index(mesh.vertex1(e)));
    indices.push_back(index(mesh.vertex2(e)));
    lastEdgeEnd_ = mesh.vertex2(e);
  }
  if (indices.empty()) return false;
  if (!upload(GL_ELEMENT_ARRAY_BUFFER, edgeIndices_, indices.data(), indices.size() * sizeof(std::uint32_t)))
    return false;
  edgeCount_ = std::uint32_t(indices.size());
  return true;
}

namespace {

const void* floatOffset(int n) { return reinterpret_cast<const void*>(std::uintptr_t(n) * sizeof(GLfloat)); }

// Points the vertex arrays at the interleaved buffer of floatsPerEntry
// floats an entry, the colour array only when colors.
void bindArrays(GLuint vertices, int floatsPerEntry, bool colors) {
  const GLsizei kStride = GLsizei(floatsPerEntry * sizeof(GLfloat));
  const BufferEntryPoints& gl = entry();
  glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_LIGHTING_BIT);
  glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
  gl.bind(GL_ARRAY_BUFFER, vertices);
  glVertexPointer(3, GL_FLOAT, kStride, floatOffset(0));
  glEnableClientState(GL_VERTEX_ARRAY);
  glNormalPointer(GL_FLOAT, kStride, floatOffset(3));
  glEnableClientState(GL_NORMAL_ARRAY);
  if (colors) {
    glColorPointer(3, GL_FLOAT, kStride, floatOffset(6));
    glEnableClientState(GL_COLOR_ARRAY);
  }
  gl.bind(GL_ARRAY_BUFFER, 0);
}

void unbindArrays() {
  entry().bind(GL_ELEMENT_ARRAY_BUFFER, 0);
  glPopClientAttrib();
  glPopAttrib();
}

const void* offsetOf(std::uint32_t first) {
  return reinterpret_cast<const void*>(std::uintptr_t(first) * sizeof(std::uint32_t));
}

}  // namespace

void MeshBuffers::drawFaces(bool vertexColors) const {
  if (flatCorners_) {
    if (vertices_ == 0) return;
    bindArrays(vertices_, kFloatsPerCorner, false);
    for (const Run& r : runs_) glDrawArrays(r.mode, GLint(r.first), GLsizei(r.count));
    unbindArrays();
    return;
  }
  if (faceIndices_ == 0) return;
  bindArrays(vertices_, flatCorners_ ? kFloatsPerCorner : kFloatsPerVertex, vertexColors && !flatCorners_);
  if (vertexColors) {
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
  }
  entry().bind(GL_ELEMENT_ARRAY_BUFFER, faceIndices_);
  for (const Run& r : runs_) glDrawElements(r.mode, GLsizei(r.count), GL_UNSIGNED_INT, offsetOf(r.first));
  unbindArrays();
}

void MeshBuffers::drawEdges(GLenum materialFace) const {
  if (edgeIndices_ == 0) return;
  const bool lit = glIsEnabled(GL_LIGHTING);
  bindArrays(vertices_, kFloatsPerVertex, lit);
  if (lit) {
    glColorMaterial(materialFace, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
  }
  entry().bind(GL_ELEMENT_ARRAY_BUFFER, edgeIndices_);
  glDrawElements(GL_LINES, GLsizei(edgeCount_), GL_UNSIGNED_INT, nullptr);
  unbindArrays();
}

void MeshBuffers::release() {
  const BufferEntryPoints& gl = entry();
  for (GLuint* name : {&vertices_, &faceIndices_, &edgeIndices_}) {
    if (*name != 0 && gl.del) gl.del(1, name);
    *name = 0;
  }
  runs_.clear();
  edgeCount_ = 0;
  lastCorner_ = lastEdgeEnd_ = nullptr;
  lastFace_ = nullptr;
  flatCorners_ = false;
  bytes_ = 0;
}

/*
 * Copies a mesh into OpenGL buffer objects and draws it from them. A build first releases what was
 * held, then gathers vertices and faces into plain arrays so that chunks of them can be converted
 * in parallel and written into mapped buffers. Faces become runs, each one draw call, which
 * drawFaces replays over the interleaved vertex array. Edges are an optional second step:
 * buildEdges works only after a successful build, because its indices point into that build's
 * vertex buffer. A failed build ends in release(), so the runs and last-corner state never outlive
 * their buffers.
 */
#include "gl/MeshBuffers.h"

#include <GL/glext.h>

#include <algorithm>
#include <type_traits>
#include <unordered_map>

#include "gl/GLProcAddress.h"
#include "utils/Mesh_ParallelChunks.h"
#include "utils/Mesh_Mesh.h"

std::size_t MeshBuffers::leastPerThread = std::size_t(1) << 16;
std::size_t MeshBuffers::mostThreads = fillingThreads();

namespace {

// The buffer-object entry points, looked up once.
struct BufferEntryPoints {
  PFNGLGENBUFFERSPROC gen = nullptr;
  PFNGLBINDBUFFERPROC bind = nullptr;
  PFNGLBUFFERDATAPROC data = nullptr;
  PFNGLDELETEBUFFERSPROC del = nullptr;
  PFNGLMAPBUFFERPROC map = nullptr;
  PFNGLUNMAPBUFFERPROC unmap = nullptr;
  bool loaded = false;
  // All six are needed, as an upload generates, binds, sizes, maps and unmaps, and release
  // deletes. The builds test this before making any buffer.
  bool ok() const { return gen && bind && data && del && map && unmap; }
};

// The lookup happens on the first call only: loaded is set even if some pointers came back null,
// so a failed lookup is not tried again.
const BufferEntryPoints& entry() {
  static BufferEntryPoints e;
  if (!e.loaded) {
    e.gen = reinterpret_cast<PFNGLGENBUFFERSPROC>(getGLProcAddress("glGenBuffers"));
    e.bind = reinterpret_cast<PFNGLBINDBUFFERPROC>(getGLProcAddress("glBindBuffer"));
    e.data = reinterpret_cast<PFNGLBUFFERDATAPROC>(getGLProcAddress("glBufferData"));
    e.del = reinterpret_cast<PFNGLDELETEBUFFERSPROC>(getGLProcAddress("glDeleteBuffers"));
    e.map = reinterpret_cast<PFNGLMAPBUFFERPROC>(getGLProcAddress("glMapBuffer"));
    e.unmap = reinterpret_cast<PFNGLUNMAPBUFFERPROC>(getGLProcAddress("glUnmapBuffer"));
    e.loaded = true;
  }
  return e;
}

// The chunks of count vertices or faces filled by threads of their own.
std::size_t chunks(std::size_t count) {
  return chunksFor(count, MeshBuffers::leastPerThread, MeshBuffers::mostThreads);
}

// The vertices in the mesh's vertex order: the order of the vertex buffer.
std::vector<const Vertex*> vertexOrder(const Mesh& mesh) {
  std::vector<const Vertex*> vertices;
  vertices.reserve(std::size_t(mesh.numVertices()));
  for (const Vertex* v : mesh.vertices()) vertices.push_back(v);
  return vertices;
}

// The faces in the mesh's face order: the order of the index buffer.
std::vector<const Face*> faceOrder(const Mesh& mesh) {
  std::vector<const Face*> faces;
  faces.reserve(std::size_t(mesh.numFaces()));
  for (const Face* f : mesh.faces()) faces.push_back(f);
  return faces;
}

// The buffer index of each vertex: its place in the mesh's vertex order,
// looked up by id in a table when the ids are dense, else in a hash map.
class VertexIndex {
 public:
  // Numbers the vertices by their place in vertices.
  void fill(const std::vector<const Vertex*>& vertices) {
    // largest below smallest means no vertex seen yet; the first one sets both. With no vertices
    // the span computed below is 0.
    long smallest = 0, largest = -1;
    for (const Vertex* v : vertices) {
      if (largest < smallest) smallest = largest = v->id;
      smallest = std::min<long>(smallest, v->id);
      largest = std::max<long>(largest, v->id);
    }
    const std::size_t n = vertices.size();
    // The table may have up to about two slots per vertex plus 64. For 100 vertices the limit is
    // 264: ids 1 to 100 span 100 and use the table, while ids 1 to 1000 span 1000 and use the map.
    dense_ = largest - smallest + 1 <= 2 * long(n) + 64;
    smallest_ = smallest;
    if (dense_) {
      table_.assign(std::size_t(std::max(0L, largest - smallest + 1)), 0);
      // Ids are unique, so the chunks write disjoint entries.
      runChunks(n, chunks(n), [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) table_[std::size_t(vertices[i]->id - smallest)] = std::uint32_t(i);
      });
    } else {
      // Filled by one thread, since insertions into an unordered_map must not run concurrently.
      map_.reserve(n);
      for (std::size_t i = 0; i < n; ++i) map_[vertices[i]->id] = std::uint32_t(i);
    }
  }
  std::uint32_t operator()(const Vertex* v) const {
    // No range check here: v must be one of the vertices given to fill, or the subscript may lie
    // outside the table.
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

// On failure name can still hold a generated buffer, which stays for release() to delete; bytes_
// grows only on success.
bool MeshBuffers::upload(GLenum target, GLuint& name, std::size_t size, const std::function<void(void*)>& fill) {
  const BufferEntryPoints& gl = entry();
  gl.gen(1, &name);
  gl.bind(target, name);
  // Filled in place: no second copy of the array is made or held.
  gl.data(target, GLsizeiptr(size), nullptr, GL_STATIC_DRAW);
  // Allocation failure shows up only as a GL error, so it is checked before mapping. Any error
  // flag already set on entry would also be read here and stop the upload.
  void* store = glGetError() == GL_NO_ERROR ? gl.map(target, GL_WRITE_ONLY) : nullptr;
  bool ok = store != nullptr;
  if (ok) {
    fill(store);
    // glUnmapBuffer returns GL_FALSE when the store's contents were lost while mapped, so that
    // counts as a failed upload.
    ok = gl.unmap(target) == GL_TRUE;
  }
  gl.bind(target, 0);
  if (name == 0 || !ok || glGetError() != GL_NO_ERROR) return false;
  bytes_ += size;
  return true;
}

// Works in three steps: chunks convert their faces independently, a serial pass joins the runs and
// computes where each chunk's data goes, then the parts are copied in parallel into the mapped
// buffer. It appends to runs_ and tests lastCorner_, so both must have been reset by release()
// beforehand.
template <typename T, typename Put>
bool MeshBuffers::uploadFaces(const Mesh& mesh, const std::vector<const Face*>& faces, GLenum target, GLuint& name,
                              Put put) {
  // Each chunk of faces fills its own array and runs, which are then joined
  // in chunk order: the order of one walk over all faces.
  struct Part {
    std::vector<T> data;
    std::vector<Run> runs;  // from the part's first corner
    const Vertex* lastCorner = nullptr;
    const Face* lastFace = nullptr;
  };
  std::vector<Part> parts(chunks(faces.size()));
  runChunks(faces.size(), parts.size(), [&](std::size_t chunk, std::size_t begin, std::size_t end) {
    Part& part = parts[chunk];
    // Room for three corners per face; faces with more corners simply make the array grow.
    part.data.reserve((end - begin) * 3 * (std::is_floating_point<T>::value ? kFloatsPerCorner : 1));
    std::vector<const Vertex*> ring;
    std::uint32_t corners = 0;
    for (std::size_t i = begin; i < end; ++i) {
      const Face* f = faces[i];
      ring.clear();
      for (const Vertex* v : mesh.vertices(f)) ring.push_back(v);
      const std::uint32_t n = std::uint32_t(ring.size());
      if (n == 0) continue;
      // Taken before the rotation below, so it is the last corner in ring order and not the last
      // one written.
      part.lastCorner = ring.back();
      part.lastFace = f;
      // The triangle batch's order: from the second corner, the first last.
      if (n == 3) std::rotate(ring.begin(), ring.begin() + 1, ring.end());
      for (const Vertex* v : ring) put(f, v, part.data);
      // Neighbouring triangles share a run, but a polygon needs its own, since one GL_POLYGON draw
      // is one polygon. Two triangles, a quad and a triangle give runs starting at 0, 6 and 10
      // with counts 6, 4 and 3.
      if (n == 3 && !part.runs.empty() && part.runs.back().mode == GL_TRIANGLES)
        part.runs.back().count += 3;
      else
        part.runs.push_back(Run{n == 3 ? GLenum(GL_TRIANGLES) : GLenum(GL_POLYGON), corners, n});
      corners += n;
    }
  });
  std::vector<std::size_t> offsets;  // of each part's data, in elements
  std::size_t total = 0;
  std::uint32_t corners = 0;
  for (const Part& part : parts) {
    offsets.push_back(total);
    total += part.data.size();
    std::uint32_t partCorners = 0;
    for (Run r : part.runs) {
      partCorners += r.count;
      // Makes the start count from the whole buffer: if earlier parts hold 10 corners, a run at 0
      // moves to 10. Triangle runs that meet at a part boundary are merged; their corners are
      // adjacent, so adding the count is enough.
      r.first += corners;
      if (r.mode == GL_TRIANGLES && !runs_.empty() && runs_.back().mode == GL_TRIANGLES)
        runs_.back().count += r.count;
      else
        runs_.push_back(r);
    }
    corners += partCorners;
    // Later parts overwrite earlier ones, and a part without corners leaves the values alone, so
    // the last face with corners wins.
    if (part.lastCorner) lastCorner_ = part.lastCorner, lastFace_ = part.lastFace;
  }
  if (!lastCorner_) return false;  // no face has a corner: nothing to draw
  return upload(target, name, total * sizeof(T), [&](void* store) {
    // One chunk per part; the offsets keep the written ranges disjoint.
    runChunks(parts.size(), parts.size(), [&](std::size_t, std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i)
        std::copy(parts[i].data.begin(), parts[i].data.end(), static_cast<T*>(store) + offsets[i]);
    });
  });
}

bool MeshBuffers::buildFlatCorners(const Mesh& mesh) {
  release();
  if (!entry().ok() || mesh.numFaces() == 0) return false;
  // Must follow release(), which clears the flag. It makes drawFaces use glDrawArrays, as these
  // buffers have no indices.
  flatCorners_ = true;
  // Position and face normal of each corner, interleaved.
  const bool ok = uploadFaces<GLfloat>(mesh, faceOrder(mesh), GL_ARRAY_BUFFER, vertices_,
                                       [](const Face* f, const Vertex* v, std::vector<GLfloat>& data) {
                                         const GLfloat d[kFloatsPerCorner] = {
                                             GLfloat(v->point.x),  GLfloat(v->point.y),  GLfloat(v->point.z),
                                             GLfloat(f->normal.x), GLfloat(f->normal.y), GLfloat(f->normal.z)};
                                         data.insert(data.end(), d, d + kFloatsPerCorner);
                                       });
  if (!ok) release();
  return ok;
}

bool MeshBuffers::build(const Mesh& mesh) {
  release();
  if (!entry().ok() || mesh.numVertices() == 0) return false;
  // The faces are gathered while the vertices are numbered.
  std::vector<const Vertex*> vertices;
  std::vector<const Face*> faces;
  {
    // The numbering is needed only for the face indices; this scope frees it before the vertex
    // buffer is filled.
    VertexIndex index;
    // Both tasks must be finished before uploadFaces, whose chunks read index concurrently through
    // its const lookup.
    runChunks(2, 2, [&](std::size_t chunk, std::size_t, std::size_t) {
      if (chunk == 0) {
        vertices = vertexOrder(mesh);
        index.fill(vertices);
      } else {
        faces = faceOrder(mesh);
      }
    });
    if (!uploadFaces<std::uint32_t>(mesh, faces, GL_ELEMENT_ARRAY_BUFFER, faceIndices_,
                                    [&](const Face*, const Vertex* v, std::vector<std::uint32_t>& indices) {
                                      indices.push_back(index(v));
                                    })) {
      release();
      return false;
    }
  }
  // Position, normal and colour of each vertex, interleaved.
  const std::size_t n = vertices.size();
  const bool ok = upload(GL_ARRAY_BUFFER, vertices_, n * kFloatsPerVertex * sizeof(GLfloat), [&](void* store) {
    runChunks(n, chunks(n), [&](std::size_t, std::size_t begin, std::size_t end) {
      // Each chunk starts at its own entry: one beginning at vertex 1000 writes from float 9000.
      GLfloat* d = static_cast<GLfloat*>(store) + begin * kFloatsPerVertex;
      for (std::size_t i = begin; i < end; ++i, d += kFloatsPerVertex) {
        const Vertex* v = vertices[i];
        d[0] = GLfloat(v->point.x), d[1] = GLfloat(v->point.y), d[2] = GLfloat(v->point.z);
        d[3] = GLfloat(v->normal.x), d[4] = GLfloat(v->normal.y), d[5] = GLfloat(v->normal.z);
        d[6] = GLfloat(v->color.r), d[7] = GLfloat(v->color.g), d[8] = GLfloat(v->color.b);
      }
    });
  });
  if (!ok) release();
  return ok;
}

bool MeshBuffers::buildEdges(const Mesh& mesh) {
  if (faceIndices_ == 0 || flatCorners_) return false;
  VertexIndex index;
  // Numbers the vertices afresh, so the mesh's vertex order must be the same as when build filled
  // the vertex buffer.
  index.fill(vertexOrder(mesh));
  std::vector<std::uint32_t> indices;
  indices.reserve(std::size_t(mesh.numEdges()) * 2);
  for (const Edge* e : mesh.edgesByVertices()) {
    indices.push_back(index(mesh.vertex1(e)));
    indices.push_back(index(mesh.vertex2(e)));
    lastEdgeEnd_ = mesh.vertex2(e);
  }
  if (indices.empty()) return false;
  const auto copy = [&](void* store) { std::copy(indices.begin(), indices.end(), static_cast<std::uint32_t*>(store)); };
  if (!upload(GL_ELEMENT_ARRAY_BUFFER, edgeIndices_, indices.size() * sizeof(std::uint32_t), copy)) return false;
  // Set only after the upload succeeds, so hasEdges() stays false otherwise.
  edgeCount_ = std::uint32_t(indices.size());
  return true;
}

namespace {

// With a buffer bound, GL reads the pointer argument as a byte offset: float 6, where the colour
// starts, is byte 24.
const void* floatOffset(int n) { return reinterpret_cast<const void*>(std::uintptr_t(n) * sizeof(GLfloat)); }

// Points the vertex arrays at the interleaved buffer of floatsPerEntry
// floats an entry, the colour array only when colors.
void bindArrays(GLuint vertices, int floatsPerEntry, bool colors) {
  const GLsizei kStride = GLsizei(floatsPerEntry * sizeof(GLfloat));
  const BufferEntryPoints& gl = entry();
  // Saves the current colour and normal, the enables and the materials that drawing changes. Each
  // call must be paired with unbindArrays, which pops both stacks.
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
  // The array pointers recorded the buffer when they were set, so unbinding it here does not
  // detach them.
  gl.bind(GL_ARRAY_BUFFER, 0);
}

void unbindArrays() {
  entry().bind(GL_ELEMENT_ARRAY_BUFFER, 0);
  glPopClientAttrib();
  glPopAttrib();
}

// Byte offset of an index: a run starting at corner 10 begins at byte 40.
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
    // The tracked faces and parameters are chosen before enabling, because enabling copies the
    // current colour into the tracked material at once.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
  }
  entry().bind(GL_ELEMENT_ARRAY_BUFFER, faceIndices_);
  for (const Run& r : runs_) glDrawElements(r.mode, GLsizei(r.count), GL_UNSIGNED_INT, offsetOf(r.first));
  unbindArrays();
}

void MeshBuffers::drawEdges(GLenum materialFace) const {
  if (edgeIndices_ == 0) return;
  // Read when drawing, not when building. Unlit, the colour array stays off, so the lines keep the
  // current colour.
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
    // The builds call release() before testing ok(), so the delete entry point may be null here.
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

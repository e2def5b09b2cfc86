#pragma once
// One mesh's vertices, faces and edges in OpenGL buffer objects, built straight
// from the mesh for a recording: position, normal and colour as floats,
// interleaved, one entry per vertex, and 32-bit indices. The faces keep the mesh's order and
// the corner order of the triangle batches (each triangle from its second
// corner), so the replayed picture is the walk's.

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class Mesh;
struct Face;
struct Vertex;

class MeshBuffers {
 public:
  // Large meshes are filled in chunks of at least leastPerThread vertices or
  // faces, on up to mostThreads threads. Tests lower the first.
  static std::size_t leastPerThread;
  static std::size_t mostThreads;

  MeshBuffers() = default;
  MeshBuffers(const MeshBuffers&) = delete;
  MeshBuffers& operator=(const MeshBuffers&) = delete;

  // Uploads the vertices and faces of mesh; false (and nothing held) when the
  // driver has no buffer objects or no room for them. The caller clears the
  // GL error flags first: an error left standing reads as a failed upload.
  bool build(const Mesh& mesh);
  // Uploads the faces with one entry per corner, its position and its face's
  // normal, for flat faces in one colour; such buffers draw no edges.
  bool buildFlatCorners(const Mesh& mesh);
  // Uploads the edges, each once from vertex1 to vertex2 in edgesByVertices
  // order; false when there is no room.
  bool buildEdges(const Mesh& mesh);
  bool hasEdges() const { return edgeCount_ != 0; }

  // The faces with the vertex normals (the face normals when built from flat
  // corners, then without colours); with vertexColors each vertex's colour
  // is the current colour and, through colour tracking, the ambient and
  // diffuse material of both sides. Current colour, normal and materials are
  // as before afterwards.
  void drawFaces(bool vertexColors) const;
  // The edges as lines; with lighting on each vertex's colour is the ambient
  // and diffuse material of materialFace, with lighting off the lines take
  // the current colour. Current colour, normal and materials are as before
  // afterwards.
  void drawEdges(GLenum materialFace) const;

  // The vertex of the last face's last corner in ring order, and of the last
  // edge's second end: what the walk leaves its state from.
  const Vertex* lastCorner() const { return lastCorner_; }
  const Face* lastFace() const { return lastFace_; }
  const Vertex* lastEdgeEnd() const { return lastEdgeEnd_; }

  // Deletes the buffers; the context they were made in must be current.
  void release();
  // Bytes held in buffer objects.
  std::size_t bytes() const { return bytes_; }

 private:
  // A run of consecutive triangles, or one polygon, in the index buffer.
  struct Run {
    GLenum mode;
    std::uint32_t first;
    std::uint32_t count;
  };
  // Makes a buffer of size bytes that fill(store) writes.
  bool upload(GLenum target, GLuint& name, std::size_t size, const std::function<void(void*)>& fill);
  // Uploads what put(face, vertex, data) appends for each corner of faces
  // (in the mesh's face order) in the triangle batches' corner order, filled
  // by chunks of faces in parallel, and collects the runs; false when no face
  // has a corner or there is no room.
  template <typename T, typename Put>
  bool uploadFaces(const Mesh& mesh, const std::vector<const Face*>& faces, GLenum target, GLuint& name, Put put);

  GLuint vertices_ = 0, faceIndices_ = 0, edgeIndices_ = 0;
  std::vector<Run> runs_;
  std::uint32_t edgeCount_ = 0;
  const Vertex* lastCorner_ = nullptr;
  const Vertex* lastEdgeEnd_ = nullptr;
  const Face* lastFace_ = nullptr;
  bool flatCorners_ = false;
  std::size_t bytes_ = 0;
};

#pragma once
// A coarse copy of a large mesh, drawn in place of it while the camera or a
// mesh moves: triangles simplified with the quadric simplifier of the
// meshoptimizer library, with the mesh's vertex normals and colours. Plain
// data, no OpenGL; picking and every saved file keep using the full mesh.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class Mesh;

class ReducedMesh {
 public:
  // Triangulates the mesh's faces (fans) and simplifies them to at most
  // targetTriangles, keeping the shape as far as the simplifier can, and
  // sloppily when that is not enough or the mesh has more than four times
  // the target (the shape-keeping pass would take seconds). False, and nothing kept, for a mesh
  // without faces or when `cancel` is set (checked between steps of the
  // walk over the mesh and between the passes). Only reads the mesh.
  bool build(const Mesh& mesh, std::size_t targetTriangles, const std::atomic<bool>* cancel = nullptr);
  void clear();

  std::size_t triangleCount() const { return indices.size() / 3; }
  std::size_t vertexCount() const { return positions.size() / 3; }

  std::vector<float> positions;  // x, y, z per vertex
  std::vector<float> normals;    // per vertex
  std::vector<float> colors;     // r, g, b per vertex
  std::vector<std::uint32_t> indices;
};

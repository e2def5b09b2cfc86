#include "scene/ReducedMesh.h"

#include <meshoptimizer.h>

#include <unordered_map>

#include "utils/Mesh_Mesh.h"

namespace {

// How far, relative to the mesh's size, the shape-keeping pass may stray.
constexpr float kShapeError = 0.02f;
// Beyond this many times the target the shape-keeping pass takes seconds
// (3.6 s for 4 M triangles, against 0.66 s): the sloppy pass alone is used.
constexpr std::size_t kShapeKeepingMostTimesTarget = 4;
// A cancelled build notices within this many vertices or faces.
constexpr std::size_t kCancelCheckStride = 1 << 16;

bool cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

}  // namespace

void ReducedMesh::clear() {
  positions.clear();
  normals.clear();
  colors.clear();
  indices.clear();
}

bool ReducedMesh::build(const Mesh& mesh, std::size_t targetTriangles, const std::atomic<bool>* cancel) {
  clear();
  std::unordered_map<const Vertex*, std::uint32_t> index;
  std::vector<float> allPositions;
  std::vector<const Vertex*> vertices;
  index.reserve(std::size_t(mesh.numVertices()));
  for (const Vertex* v : mesh.vertices()) {
    if (vertices.size() % kCancelCheckStride == 0 && cancelled(cancel)) return false;
    index.emplace(v, std::uint32_t(vertices.size()));
    vertices.push_back(v);
    allPositions.insert(allPositions.end(), {float(v->point.x), float(v->point.y), float(v->point.z)});
  }
  std::vector<std::uint32_t> triangles;
  std::vector<std::uint32_t> ring;
  std::size_t faceCount = 0;
  for (const Face* f : mesh.faces()) {
    if (++faceCount % kCancelCheckStride == 0 && cancelled(cancel)) return false;
    ring.clear();
    for (const Vertex* v : mesh.vertices(f)) ring.push_back(index.at(v));
    for (std::size_t k = 2; k < ring.size(); ++k) triangles.insert(triangles.end(), {ring[0], ring[k - 1], ring[k]});
  }
  if (triangles.empty() || cancelled(cancel)) return false;

  std::vector<std::uint32_t> kept(triangles.size());
  std::size_t count = triangles.size();
  const std::size_t targetIndices = targetTriangles * 3;
  if (count > targetIndices) {
    if (count <= kShapeKeepingMostTimesTarget * targetIndices) {
      count = meshopt_simplify(kept.data(), triangles.data(), triangles.size(), allPositions.data(),
                               vertices.size(), 3 * sizeof(float), targetIndices, kShapeError, 0, nullptr);
      triangles.assign(kept.begin(), kept.begin() + std::ptrdiff_t(count));
    }
    if (cancelled(cancel)) return false;
    // The shape-keeping pass stops where the error bound holds it; the
    // sloppy pass reaches any count.
    if (count > targetIndices)
      count = meshopt_simplifySloppy(kept.data(), triangles.data(), count, allPositions.data(), vertices.size(),
                                     3 * sizeof(float), targetIndices, 1.0f, nullptr);
    kept.resize(count);
  } else {
    kept = triangles;
  }

  if (cancelled(cancel)) return false;
  // Only the vertices the kept triangles use, in the order of first use.
  std::vector<std::uint32_t> compact(vertices.size(), UINT32_MAX);
  for (std::uint32_t& i : kept) {
    if (compact[i] == UINT32_MAX) {
      compact[i] = std::uint32_t(vertexCount());
      const Vertex* v = vertices[i];
      positions.insert(positions.end(), {float(v->point.x), float(v->point.y), float(v->point.z)});
      normals.insert(normals.end(), {float(v->normal.x), float(v->normal.y), float(v->normal.z)});
      colors.insert(colors.end(), {float(v->color.r), float(v->color.g), float(v->color.b)});
    }
    i = compact[i];
  }
  indices = std::move(kept);
  return !indices.empty();
}

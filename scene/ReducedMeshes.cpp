#include "scene/ReducedMeshes.h"

#include <iterator>

#include "utils/Mesh_ViewerMesh.h"

std::size_t ReducedMeshes::largeFaces = 300000;
std::size_t ReducedMeshes::targetTriangles = 150000;

void ReducedMeshes::build(const ViewerMesh& mesh) {
  copies_.erase(&mesh);
  if (std::size_t(mesh.numFaces()) <= largeFaces) return;
  Copy copy{mesh.generation(), ReducedMesh()};
  if (copy.reduced.build(mesh, targetTriangles)) copies_.emplace(&mesh, std::move(copy));
}

void ReducedMeshes::keepOnly(const std::unordered_set<const ViewerMesh*>& meshes) {
  for (auto it = copies_.begin(); it != copies_.end();)
    it = meshes.count(it->first) ? std::next(it) : copies_.erase(it);
}

const ReducedMesh* ReducedMeshes::find(const ViewerMesh& mesh) const {
  const auto it = copies_.find(&mesh);
  return it != copies_.end() && it->second.generation == mesh.generation() ? &it->second.reduced : nullptr;
}

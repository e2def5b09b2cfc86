/*
 * Adds up the sizes of the visible meshes, then words the totals for the panel, with grouped
 * digits and singular or plural nouns.
 */
#include "app/MeshCounts.h"

#include "scene/SceneView.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

std::string grouped(long long n) {
  std::string digits = std::to_string(n);
  // Spaces go in from the right, so the indices still to come stay valid: 1048576 gets one at 4,
  // then at 1.
  for (int i = int(digits.size()) - 3; i > 0; i -= 3) digits.insert(std::size_t(i), " ");
  return digits;
}

std::string counted(long long n, const char* one, const char* many) { return grouped(n) + " " + (n == 1 ? one : many); }

}  // namespace

MeshCounts drawnMeshCounts(const SceneView& scene) {
  MeshCounts counts;
  for (const MeshRecord& r : scene.records) {
    if (!r.visible || !r.mesh) continue;
    counts.vertices += r.mesh->numVertices();
    counts.faces += r.mesh->numFaces();
  }
  return counts;
}

std::string meshCountsText(const MeshCounts& counts) {
  if (counts.vertices == 0 && counts.faces == 0) return "";
  return counted(counts.vertices, "vertex", "vertices") + "\n" + counted(counts.faces, "face", "faces");
}

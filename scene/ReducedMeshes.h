#pragma once
// The reduced copies of the scene's large meshes, one per mesh, each valid
// for the mesh generation it was built from. No OpenGL.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "scene/ReducedMesh.h"

class ViewerMesh;

class ReducedMeshes {
 public:
  // Meshes of more faces than this get a reduced copy of targetTriangles:
  // a frame of them all moves at a third of the budget of a smooth frame on
  // a software driver. Tests lower both.
  static std::size_t largeFaces;
  static std::size_t targetTriangles;

  // Builds the copy of a large mesh anew (nothing for a small one, and an
  // older copy of it goes).
  void build(const ViewerMesh& mesh);
  // The copy of the mesh's current generation, or null.
  const ReducedMesh* find(const ViewerMesh& mesh) const;
  // Forgets the copies of meshes outside the set (deleted or replaced).
  void keepOnly(const std::unordered_set<const ViewerMesh*>& meshes);
  bool empty() const { return copies_.empty(); }
  void clear() { copies_.clear(); }

 private:
  struct Copy {
    std::uint64_t generation;
    ReducedMesh reduced;
  };
  std::unordered_map<const ViewerMesh*, Copy> copies_;
};

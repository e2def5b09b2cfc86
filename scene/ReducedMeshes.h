#pragma once
// The reduced copies of the scene's large meshes, one per mesh, each valid
// for the mesh generation it was built from, and the worker threads that
// build them after a read. No OpenGL.
//
// Hand-over: a worker only reads its mesh and writes its own Job; it sets
// Job::done (release) when it is through, and the GUI thread, seeing done
// (acquire), joins it before it touches the Job's copy. The GUI thread never
// edits or deletes a mesh with a live worker: forget() (before a delete)
// cancels and joins, settle() (before an edit) joins.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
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

  ReducedMeshes() = default;
  ~ReducedMeshes();
  ReducedMeshes(const ReducedMeshes&) = delete;
  ReducedMeshes& operator=(const ReducedMeshes&) = delete;

  // Builds the copy of a large mesh anew, on this thread (nothing for a
  // small one, and an older copy of it goes).
  void build(const ViewerMesh& mesh);
  // Starts building the copy of a large mesh on a worker thread, unless the
  // mesh is small or its current generation has a copy or a build already.
  // True when a build runs for it.
  bool startBuild(const ViewerMesh& mesh);
  // Takes the copies of the builds that have ended; true when one came.
  bool collect();
  bool building() const { return !jobs_.empty(); }
  // Waits for the mesh's build to end and keeps its copy: call before the
  // mesh is edited.
  void settle(const ViewerMesh& mesh);
  // Cancels the mesh's build and forgets its copy: call before the mesh is
  // deleted.
  void forget(const ViewerMesh& mesh);

  // The copy of the mesh's current generation, or null.
  const ReducedMesh* find(const ViewerMesh& mesh) const;
  // Forgets the copies and cancels the builds of meshes outside the set
  // (deleted or replaced).
  void keepOnly(const std::unordered_set<const ViewerMesh*>& meshes);
  bool empty() const { return copies_.empty(); }
  // Cancels every build and forgets every copy.
  void clear();

 private:
  struct Copy {
    std::uint64_t generation;
    ReducedMesh reduced;
  };
  // One build on a worker thread. Until done, only the worker touches
  // `reduced` and `built`.
  struct Job {
    std::uint64_t generation = 0;
    ReducedMesh reduced;
    bool built = false;
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    std::thread worker;
  };
  using Jobs = std::unordered_map<const ViewerMesh*, std::unique_ptr<Job>>;
  // Joins the job's worker and keeps its copy when it built one.
  void finish(const ViewerMesh* mesh, Job& job);
  static void cancel(Job& job);

  std::unordered_map<const ViewerMesh*, Copy> copies_;
  Jobs jobs_;
};

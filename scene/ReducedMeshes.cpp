/*
 * Keeps two maps keyed by mesh address: jobs_ for builds under way and copies_ for results.
 * startBuild fills the first; collect and settle move results into the second through finish,
 * while forget, keepOnly and clear cancel instead. The maps have no lock, so calls must come from
 * one thread; a worker reaches just its mesh and its own Job.
 */
#include "scene/ReducedMeshes.h"

#include <iterator>

#include "utils/Mesh_ViewerMesh.h"

std::size_t ReducedMeshes::largeFaces = 300000;
std::size_t ReducedMeshes::targetTriangles = 150000;

ReducedMeshes::~ReducedMeshes() { clear(); }

void ReducedMeshes::build(const ViewerMesh& mesh) {
  forget(mesh);
  // The limit itself still counts as small: with 300000, a mesh of exactly 300000 faces gets no
  // copy.
  if (std::size_t(mesh.numFaces()) <= largeFaces) return;
  Copy copy{mesh.generation(), ReducedMesh()};
  if (copy.reduced.build(mesh, targetTriangles)) copies_.emplace(&mesh, std::move(copy));
}

bool ReducedMeshes::startBuild(const ViewerMesh& mesh) {
  const auto running = jobs_.find(&mesh);
  if (running != jobs_.end()) {
    if (running->second->generation == mesh.generation()) return true;
    cancel(*running->second);
    jobs_.erase(running);
  }
  if (find(mesh)) return false;
  // find also fails for a copy of an older generation, which is dropped here.
  copies_.erase(&mesh);
  if (std::size_t(mesh.numFaces()) <= largeFaces) return false;
  auto job = std::make_unique<Job>();
  job->generation = mesh.generation();
  // The Job lives on the heap, so this address stays good when the pointer moves into the map or
  // the map rehashes.
  Job* j = job.get();
  const std::size_t target = targetTriangles;  // read here: tests change it
  j->worker = std::thread([j, &mesh, target] {
    j->built = j->reduced.build(mesh, target, &j->cancel);
    j->done.store(true, std::memory_order_release);
  });
  jobs_.emplace(&mesh, std::move(job));
  return true;
}

void ReducedMeshes::finish(const ViewerMesh* mesh, Job& job) {
  job.worker.join();
  if (job.built && !job.cancel.load(std::memory_order_relaxed))
    copies_[mesh] = Copy{job.generation, std::move(job.reduced)};
}

void ReducedMeshes::cancel(Job& job) {
  job.cancel.store(true, std::memory_order_relaxed);
  // The join must come before the Job is erased: the worker still writes to it, and destroying a
  // joinable thread ends the program.
  job.worker.join();
}

bool ReducedMeshes::collect() {
  bool came = false;
  for (auto it = jobs_.begin(); it != jobs_.end();) {
    if (!it->second->done.load(std::memory_order_acquire)) {
      ++it;
      continue;
    }
    finish(it->first, *it->second);
    // startBuild left no older copy, so one found here is this job's; a failed build adds none.
    came = came || copies_.count(it->first);
    it = jobs_.erase(it);
  }
  return came;
}

void ReducedMeshes::settle(const ViewerMesh& mesh) {
  const auto it = jobs_.find(&mesh);
  if (it == jobs_.end()) return;
  // Without a look at done, this blocks until the worker ends.
  finish(it->first, *it->second);
  jobs_.erase(it);
}

void ReducedMeshes::forget(const ViewerMesh& mesh) {
  const auto it = jobs_.find(&mesh);
  if (it != jobs_.end()) {
    cancel(*it->second);
    jobs_.erase(it);
  }
  copies_.erase(&mesh);
}

void ReducedMeshes::keepOnly(const std::unordered_set<const ViewerMesh*>& meshes) {
  for (auto it = jobs_.begin(); it != jobs_.end();) {
    if (meshes.count(it->first)) {
      ++it;
      continue;
    }
    cancel(*it->second);
    it = jobs_.erase(it);
  }
  for (auto it = copies_.begin(); it != copies_.end();)
    it = meshes.count(it->first) ? std::next(it) : copies_.erase(it);
}

void ReducedMeshes::clear() {
  for (auto& job : jobs_) cancel(*job.second);
  jobs_.clear();
  copies_.clear();
}

const ReducedMesh* ReducedMeshes::find(const ViewerMesh& mesh) const {
  const auto it = copies_.find(&mesh);
  return it != copies_.end() && it->second.generation == mesh.generation() ? &it->second.reduced : nullptr;
}

// Reading the same one-million-triangle torus six times in one process, as a
// viewer does when a mesh is replaced: each read is loaded, walked the way a
// redraw walks it (faces in map order, their vertices' points and normals)
// and freed. The counters give the time of each phase for the first and the
// sixth read, and the heap the first mesh takes per triangle. This is its own
// executable so that the first read is the process's first. With other:1 a
// small mesh stays loaded throughout, as the other meshes of a scene do, so
// the pools are never wholly free between the reads. With obj:1 the torus is
// an OBJ file. After the reads the file is parsed into flat arrays, the floor
// of a load (see flatParseTorusFile), and the loads are given as multiples of
// it: load1/flat for the process's first read, load6/flat for a later one.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/meshio/MeshFiles.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

constexpr int kRings = 1000, kSegments = 500, kReads = 6;

double seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double redrawWalk(const ViewerMesh& mesh) {
  double sum = 0;
  for (Face* f : mesh.faces()) {
    sum += f->normal.x;
    for (const Vertex* v : mesh.vertices(f)) sum += v->normal.y + v->point.z + v->color.r;
  }
  return sum;
}

void rereadTorus(benchmark::State& state) {
  std::string name = writeTorusFile(kRings, kSegments, state.range(1));
  const double triangles = 2.0 * kRings * kSegments;
  double load[kReads], walk[kReads], freed[kReads], bytes = 0;
  ViewerMesh other;
  if (state.range(0)) {
    std::istringstream is("Vertex 1 0 0 0\nVertex 2 1 0 0\nVertex 3 0 1 0\nFace 1 1 2 3\n");
    other.load(is);
  }
  for (auto _ : state) {
    for (int k = 0; k < kReads; k++) {
      std::ifstream is(name, std::ios::in | std::ios::binary);
      double heap0 = heapInUse();
      double t0 = seconds();
      ViewerMesh* mesh = new ViewerMesh;
      mesh->load(is);
      double t1 = seconds();
      if (k == 0) bytes = (heapInUse() - heap0) / triangles;
      benchmark::DoNotOptimize(redrawWalk(*mesh));
      double t2 = seconds();
      delete mesh;
      double t3 = seconds();
      load[k] = t1 - t0;
      walk[k] = t2 - t1;
      freed[k] = t3 - t2;
    }
  }
  // After the reads, so that the first read is still the process's first.
  double flat = 1e30;
  for (int k = 0; k < 3; k++) {
    double t0 = seconds();
    benchmark::DoNotOptimize(flatParseTorusFile(name));
    flat = std::min(flat, seconds() - t0);
  }
  state.counters["flat_s"] = flat;
  state.counters["load1/flat"] = load[0] / flat;
  state.counters["load6/flat"] = load[kReads - 1] / flat;
  state.counters["load1_s"] = load[0];
  state.counters["load6_s"] = load[kReads - 1];
  state.counters["load6/1"] = load[kReads - 1] / load[0];
  state.counters["walk1_s"] = walk[0];
  state.counters["walk6_s"] = walk[kReads - 1];
  state.counters["free1_s"] = freed[0];
  state.counters["free6_s"] = freed[kReads - 1];
  state.counters["bytes/triangle"] = bytes;
  std::remove(name.c_str());
}
BENCHMARK(rereadTorus)
    ->ArgNames({"other", "obj"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

// Building and walking a closed torus of about one million triangles.

#include <benchmark/benchmark.h>

#include <vector>

#include "utils/Mesh_Mesh.h"

static const int kRing = 1000, kTube = 500;  // 2 * 1000 * 500 = 1 M triangles

static void buildTorus(Mesh& m) {
  std::vector<Vertex*> vs(kRing * kTube);
  for (int i = 0; i < kRing * kTube; i++) vs[i] = m.createVertex(i + 1);
  // Indices wrap in both directions, so at(kRing, j) is at(0, j) and the surface closes without a
  // border.
  auto at = [&](int i, int j) { return vs[(i % kRing) * kTube + (j % kTube)]; };
  Array<Vertex*> va;
  for (int i = 0; i < kRing; i++)
    for (int j = 0; j < kTube; j++) {
      va.clear();
      va.push(at(i, j));
      // Both triangles of a quad use the diagonal from (i, j) to (i+1, j+1), the first running it
      // backwards and the second forwards, so neighbouring faces agree in orientation.
      va.push(at(i + 1, j));
      va.push(at(i + 1, j + 1));
      m.createFace(va);
      va.clear();
      va.push(at(i, j));
      va.push(at(i + 1, j + 1));
      va.push(at(i, j + 1));
      m.createFace(va);
    }
}

static void BM_BuildTorus(benchmark::State& state) {
  for (auto _ : state) {
    Mesh m;
    buildTorus(m);
    benchmark::DoNotOptimize(m.numEdges());
    state.PauseTiming();
    // Emptied while the clock is stopped, since m's destructor runs at the end of the iteration
    // with the clock going again.
    m.clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 2 * kRing * kTube);
}
BENCHMARK(BM_BuildTorus)->Unit(benchmark::kMillisecond)->Iterations(1);

static void BM_OrderedFaces(benchmark::State& state) {
  Mesh m;
  buildTorus(m);
  for (auto _ : state) {
    long n = 0;
    // Summing the ids gives the walk a result that the compiler cannot discard.
    for (Face* f : m.orderedFaces()) n += f->id;
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_OrderedFaces)->Unit(benchmark::kMillisecond)->Iterations(2);

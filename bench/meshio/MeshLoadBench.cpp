// Loading large .m files into a ViewerMesh (parse, build the half-edge mesh,
// compute the normals), from files written to /tmp:
// - loadTorus: a torus of 1000 x 500 quads split into one million triangles,
//   about 53 MB of Vertex and Face lines;
// - loadTorus100k and loadFan100k: 100 000 triangles as a torus (valence 6)
//   and as a fan around one vertex (valence 100 000), read alone or read and
//   validated: building and checking faces around a vertex should not cost
//   time in proportion to its valence;
// - loadTorusObj: the same torus as OBJ "v" and "f" lines;
// - flatParseTorus: the floor of loadTorus (obj:0) and loadTorusObj (obj:1),
//   the file parsed into flat arrays.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "bench/meshio/MeshFiles.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

void loadFile(benchmark::State& state, const std::string& name, int triangles, bool validate) {
  for (auto _ : state) {
    state.PauseTiming();
    ViewerMesh* mesh = new ViewerMesh;
    std::ifstream is(name, std::ios::in | std::ios::binary);
    state.ResumeTiming();
    mesh->load(is);
    if (validate) benchmark::DoNotOptimize(mesh->validate());
    benchmark::DoNotOptimize(mesh->numFaces());
    state.PauseTiming();
    delete mesh;
    state.ResumeTiming();
  }
  state.counters["triangles"] = triangles;
  std::remove(name.c_str());
}

void loadTorus(benchmark::State& state) { loadFile(state, writeTorusFile(1000, 500), 1000000, false); }
BENCHMARK(loadTorus)->Unit(benchmark::kMillisecond)->Iterations(3);

// The OBJ form of the same torus.
void loadTorusObj(benchmark::State& state) { loadFile(state, writeTorusFile(1000, 500, true), 1000000, false); }
BENCHMARK(loadTorusObj)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floors of loadTorus and loadTorusObj: the same files read whole and
// parsed into flat arrays, no mesh built.
void flatParseTorus(benchmark::State& state) {
  const std::string name = writeTorusFile(1000, 500, state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(flatParseTorusFile(name));
  std::remove(name.c_str());
}
BENCHMARK(flatParseTorus)->ArgName("obj")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr int kSmall = 100000;

void loadTorus100k(benchmark::State& state) {
  loadFile(state, writeTorusFile(250, kSmall / 500), kSmall, state.range(0));
}
BENCHMARK(loadTorus100k)->ArgName("validate")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void loadFan100k(benchmark::State& state) { loadFile(state, writeFanFile(kSmall), kSmall, state.range(0)); }
BENCHMARK(loadFan100k)->ArgName("validate")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

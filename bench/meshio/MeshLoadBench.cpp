// Loading a large .m file into a ViewerMesh (parse, build the half-edge mesh,
// compute the normals): a torus of 1000 x 500 quads split into one million
// triangles, about 53 MB of Vertex and Face lines, written to a temp file.

#include <benchmark/benchmark.h>

#include <cmath>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "utils/Mesh_ViewerMesh.h"

namespace {

constexpr int kRings = 1000, kSegments = 500;

std::string writeTorus() {
  std::string name = "/tmp/meshio_bench_torus_" + std::to_string(long(getpid())) + ".m";
  FILE* f = std::fopen(name.c_str(), "w");
  const double pi = std::acos(-1.0);
  for (int i = 0; i < kRings; i++) {
    for (int j = 0; j < kSegments; j++) {
      double u = 2 * pi * i / kRings, v = 2 * pi * j / kSegments;
      double rad = 1 + 0.3 * std::cos(v);
      std::fprintf(f, "Vertex %d  %g %g %g\n", i * kSegments + j + 1, rad * std::cos(u),
                   rad * std::sin(u), 0.3 * std::sin(v));
    }
  }
  int face = 1;
  for (int i = 0; i < kRings; i++) {
    for (int j = 0; j < kSegments; j++) {
      int i1 = (i + 1) % kRings, j1 = (j + 1) % kSegments;
      int a = i * kSegments + j + 1, b = i1 * kSegments + j + 1;
      int c = i1 * kSegments + j1 + 1, d = i * kSegments + j1 + 1;
      std::fprintf(f, "Face %d  %d %d %d\n", face++, a, b, c);
      std::fprintf(f, "Face %d  %d %d %d\n", face++, a, c, d);
    }
  }
  std::fclose(f);
  return name;
}

void loadTorus(benchmark::State& state) {
  std::string name = writeTorus();
  for (auto _ : state) {
    state.PauseTiming();
    ViewerMesh* mesh = new ViewerMesh;
    std::ifstream is(name, std::ios::in | std::ios::binary);
    state.ResumeTiming();
    mesh->load(is);
    benchmark::DoNotOptimize(mesh->numFaces());
    state.PauseTiming();
    delete mesh;
    state.ResumeTiming();
  }
  state.counters["triangles"] = 2.0 * kRings * kSegments;
  std::remove(name.c_str());
}
BENCHMARK(loadTorus)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

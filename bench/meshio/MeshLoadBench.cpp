// Loading large .m files into a ViewerMesh (parse, build the half-edge mesh,
// compute the normals), from files written to /tmp:
// - loadTorus: a torus of 1000 x 500 quads split into one million triangles,
//   about 53 MB of Vertex and Face lines;
// - loadTorus100k and loadFan100k: 100 000 triangles as a torus (valence 6)
//   and as a fan around one vertex (valence 100 000), read alone or read and
//   validated: building and checking faces around a vertex should not cost
//   time in proportion to its valence;
// - flatParseTorus: the floor of loadTorus, the file parsed into flat arrays.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

// The floor of loadTorus: the same file read whole and parsed into flat
// arrays (ids, three doubles per vertex, three ids per face) with
// std::from_chars, no mesh built.
void flatParseTorus(benchmark::State& state) {
  const std::string name = writeTorusFile(1000, 500);
  for (auto _ : state) {
    std::ifstream is(name, std::ios::in | std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(is)), std::istreambuf_iterator<char>());
    std::vector<double> points;
    std::vector<int> ids, corners;
    const char* p = text.data();
    const char* end = p + text.size();
    auto skipBlanks = [&] {
      while (p < end && (*p == ' ' || *p == '\t')) ++p;
    };
    while (p < end) {
      const bool vertex = *p == 'V';
      while (p < end && *p != ' ') ++p;  // the keyword
      int id = 0;
      skipBlanks();
      p = std::from_chars(p, end, id).ptr;
      ids.push_back(id);
      for (int k = 0; k < 3; ++k) {
        skipBlanks();
        if (vertex) {
          double d = 0;
          p = std::from_chars(p, end, d).ptr;
          points.push_back(d);
        } else {
          int c = 0;
          p = std::from_chars(p, end, c).ptr;
          corners.push_back(c);
        }
      }
      while (p < end && *p != '\n') ++p;
      ++p;
    }
    benchmark::DoNotOptimize(points.data());
    benchmark::DoNotOptimize(corners.data());
  }
  std::remove(name.c_str());
}
BENCHMARK(flatParseTorus)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr int kSmall = 100000;

void loadTorus100k(benchmark::State& state) {
  loadFile(state, writeTorusFile(250, kSmall / 500), kSmall, state.range(0));
}
BENCHMARK(loadTorus100k)->ArgName("validate")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void loadFan100k(benchmark::State& state) { loadFile(state, writeFanFile(kSmall), kSmall, state.range(0)); }
BENCHMARK(loadFan100k)->ArgName("validate")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

// Reading a scene file of many records with different names, none of which
// names an existing file, so the time is the scene reading's own: each record
// must cost the same however many came before it.

#include <benchmark/benchmark.h>

#include <iostream>
#include <sstream>
#include <string>

#include "scene/SceneView.h"

namespace {

std::string sceneOfDistinctRecords(int n) {
  SceneView empty;
  std::ostringstream os;
  empty.lights.write(os);
  empty.write(os);
  os << n << '\n';
  for (int i = 0; i < n; ++i) os << "missing" << i << ".m\n1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n0.5 0.5 0.5\n";
  return os.str();
}

void BM_ReadSceneOfDistinctRecords(benchmark::State& state) {
  const std::string text = sceneOfDistinctRecords(int(state.range(0)));
  // Every record prints its name and reports its missing file.
  std::streambuf* out = std::cout.rdbuf(nullptr);
  std::streambuf* err = std::cerr.rdbuf(nullptr);
  for (auto _ : state) {
    std::istringstream is(text);
    SceneView scene;
    scene.readScene(is, "bench.sc");
    benchmark::DoNotOptimize(scene.records.num());
  }
  std::cout.rdbuf(out);
  std::cerr.rdbuf(err);
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_ReadSceneOfDistinctRecords)->RangeMultiplier(4)->Range(1 << 10, 1 << 14)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

// Frames while moving against still frames, for a torus of 1 M or 4 M
// triangles in a 450 x 495 offscreen context: the still frame replays the
// full mesh's recording, the moving frame draws its reduced copy. One run
// gives the ratio; the build of the copy is timed on its own.

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <chrono>

#include "bench/scene/TorusScene.h"

namespace {

double frameMs(SceneView& scene, const RenderFlags& flags) {
  const auto start = std::chrono::steady_clock::now();
  scene.beginFrame(Rgb(1, 1, 1), false);
  scene.drawMeshes(flags);
  glFinish();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Argument: rings of the torus (2 * rings * 2 * rings triangles). Each
// iteration is one moving frame, orbiting a little, as a drag draws; the
// counters give the still frame's time and the moving frame's share of it.
void BM_MovingFrame(benchmark::State& state) {
  const int rings = int(state.range(0));
  TorusScene t(rings, 2 * rings);
  if (!t.gl.ok()) return state.SkipWithError(t.gl.error().c_str());
  SceneView& scene = *t.scene;
  const auto start = std::chrono::steady_clock::now();
  scene.reducedMeshes.build(*scene.records[0].mesh);
  const double buildMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  RenderFlags flags;
  frameMs(scene, flags);  // records the full mesh
  double still = 0;
  for (int i = 0; i < 3; ++i) still += frameMs(scene, flags) / 3;
  scene.drawReduced = true;
  double moving = 0;
  int frames = 0;
  for (auto _ : state) {
    scene.orbit(1, 0.01);
    moving += frameMs(scene, flags);
    ++frames;
  }
  scene.drawReduced = false;
  state.counters["triangles"] = scene.records[0].mesh->numFaces();
  state.counters["reducedTriangles"] = double(scene.reducedMeshes.find(*scene.records[0].mesh)->triangleCount());
  state.counters["buildMs"] = buildMs;
  state.counters["stillFrameMs"] = still;
  state.counters["movingFrameMs"] = moving / frames;
  state.counters["movingOverStill"] = moving / frames / still;
}
BENCHMARK(BM_MovingFrame)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

// Frames of the scene's record drawing (frame start and drawMeshes) for a
// torus of about one million triangles, in a 450 x 495 offscreen context:
// walked in immediate mode, replayed from recordings, and the driver's limit
// (the same frame with the torus from vertex buffers), so that one run gives
// the ratios. Also with edges and with shadows of two lights.
//
// The recorded runs report what the first frame (which records) took and
// how much the process grew per triangle while recording.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "bench/scene/TorusScene.h"
#include "bench/gl/VertexBufferMesh.h"
#include "duro/Light.h"
#include "gl/DrawRecording.h"
#include "gl/GLCaps.h"
#include "gl/HeadlessGL.h"
#include "scene/MeshAppearance.h"
#include "scene/SceneView.h"
#include "scene/ShadowMap.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

enum Mode { kWalk = 0, kRecorded = 1, kVertexBuffer = 2 };

double residentBytes() {
  long pages = 0, resident = 0;
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(f);
  return double(resident) * double(sysconf(_SC_PAGESIZE));
}

// The frame of the plain view with the torus from vertex buffers: the same
// frame start, lights, transform and per-vertex colours.
void drawVertexBufferFrame(SceneView& scene, const VertexBufferMesh& buffers) {
  scene.beginFrame(Rgb(1, 1, 1), false);
  const MeshRecord& r = scene.records[0];
  glEnable(GL_LIGHTING);
  glPushMatrix();
  glMultMatrixd(r.transform.data());
  const GLfloat specular[4] = {float(r.color.r), float(r.color.g), float(r.color.b), 1};
  buffers.draw(specular, 1);
  glPopMatrix();
}

template <class Frame>
void runFrames(benchmark::State& state, TorusScene& t, Mode mode, Frame frame) {
  DrawRecording::enabled = mode == kRecorded;
  const double before = residentBytes();
  const auto start = std::chrono::steady_clock::now();
  frame();
  glFinish();
  const std::chrono::duration<double, std::milli> first = std::chrono::steady_clock::now() - start;
  const double grown = residentBytes() - before;
  for (auto _ : state) {
    frame();
    glFinish();
  }
  const int triangles = t.scene->records[0].mesh->numFaces();
  state.counters["triangles"] = triangles;
  state.counters["firstFrameMs"] = first.count();
  if (mode == kRecorded) state.counters["recordedBytesPerTriangle"] = grown / triangles;
  DrawRecording::enabled = true;
}

// Argument: the mode; argument 1: edges on.
void BM_TorusFrame(benchmark::State& state) {
  TorusScene t;
  if (!t.gl.ok()) return state.SkipWithError(t.gl.error().c_str());
  const Mode mode = Mode(state.range(0));
  RenderFlags flags;  // smooth, lit, per-vertex colours
  flags.showEdges = state.range(1) != 0;
  if (mode == kVertexBuffer) {
    if (flags.showEdges) return state.SkipWithError("the limit is measured without edges");
    VertexBufferMesh buffers(*t.scene->records[0].mesh);
    runFrames(state, t, mode, [&] { drawVertexBufferFrame(*t.scene, buffers); });
    return;
  }
  runFrames(state, t, mode, [&] {
    t.scene->beginFrame(Rgb(1, 1, 1), false);
    t.scene->drawMeshes(flags);
  });
}
BENCHMARK(BM_TorusFrame)
    ->Args({kVertexBuffer, 0})
    ->Args({kWalk, 0})
    ->Args({kRecorded, 0})
    ->Args({kWalk, 1})
    ->Args({kRecorded, 1})
    ->ArgNames({"mode", "edges"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// Shadowed frames with two lights on; the depth images are made once, as
// the view makes them when shadows are switched on.
void BM_TorusShadowFrame(benchmark::State& state) {
  TorusScene t;
  if (!t.gl.ok()) return state.SkipWithError(t.gl.error().c_str());
  const Mode mode = Mode(state.range(0));
  int on = 0;
  for (Light& light : t.scene->lights.lights) light.on = on++ < 2;
  RenderFlags flags;
  flags.shadows = true;
  ShadowMap shadows(*t.scene);
  shadows.computeSize();
  DrawRecording::enabled = mode == kRecorded;
  shadows.build();
  runFrames(state, t, mode, [&] { shadows.drawWithShadows(flags); });
  shadows.releaseTextures();
}
BENCHMARK(BM_TorusShadowFrame)->Arg(kWalk)->Arg(kRecorded)->ArgName("mode")->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

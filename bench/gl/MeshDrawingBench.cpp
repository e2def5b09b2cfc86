// Frame cost of the polygon routines on a triangulated torus, walked in
// immediate mode and replayed from a recording, against the driver's limit
// (the same torus, lights and material from vertex buffers; with edges, the
// same edges as lines from those buffers); and the cost of picking a face on
// it. In an offscreen context.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "bench/TorusMesh.h"
#include "bench/gl/VertexBufferMesh.h"
#include "gl/DrawRecording.h"
#include "gl/HeadlessGL.h"
#include "gl/MeshDrawing.h"
#include "gl/PickFace.h"

namespace {

// The torus with per-vertex materials, as an appearance holds them.
struct Torus {
  explicit Torus(int rings, int segments) {
    buildTorus(mesh, rings, segments);
    specular.setSizeExact(mesh.numVertices());
    shininess.setSizeExact(mesh.numVertices());
    for (int k = 0; k < mesh.numVertices(); ++k) {
      specular[k] = Rgb(0.3, 0.3, 0.3);
      shininess[k] = 20;
    }
  }
  Mesh mesh;
  Array<Rgb> specular;
  Array<double> shininess;
};

// The torus sizes: 2 x rings x segments triangles (the largest about 1 M).
Torus& torus(int triangles) {
  static std::unique_ptr<Torus> small, large;
  std::unique_ptr<Torus>& t = triangles < 500000 ? small : large;
  if (!t) t = triangles < 500000 ? std::make_unique<Torus>(100, 500) : std::make_unique<Torus>(500, 1000);
  return *t;
}

void setUpView() {
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-1, 1, -1, 1, -2, 2);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// Argument 0: the triangle count; argument 1: per-vertex colours (1) or one
// colour (0); argument 2: walked every frame (0) or replayed from a recording
// made before the first frame (1).
void BM_DrawMesh(benchmark::State& state) {
  HeadlessGL gl(256, 256);
  if (!gl.ok()) return state.SkipWithError(gl.error().c_str());
  Torus& t = torus(int(state.range(0)));
  const bool vertexColors = state.range(1) != 0;
  DrawRecording::enabled = state.range(2) != 0;
  setUpView();
  DrawRecordingSet recording;
  const DrawKey key;
  auto emit = [&] {
    if (vertexColors)
      drawMeshVertexColors(t.mesh, t.specular, t.shininess);
    else
      drawMeshColored(t.mesh, t.specular, t.shininess, Rgb(0.8, 0.2, 0.5));
  };
  recording.draw(key, emit);
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    recording.draw(key, emit);
    glFinish();
  }
  DrawRecording::enabled = true;
  state.SetItemsProcessed(state.iterations() * t.mesh.numFaces());
}
BENCHMARK(BM_DrawMesh)
    ->ArgsProduct({{100000, 1000000}, {0, 1}, {0, 1}})
    ->ArgNames({"triangles", "vertexColors", "recorded"})
    ->Unit(benchmark::kMillisecond);

// The driver's limit: the torus with per-vertex colours from vertex buffers,
// one glDrawElements.
void BM_DrawVertexBufferLimit(benchmark::State& state) {
  HeadlessGL gl(256, 256);
  if (!gl.ok()) return state.SkipWithError(gl.error().c_str());
  Torus& t = torus(int(state.range(0)));
  setUpView();
  VertexBufferMesh buffers(t.mesh);
  const GLfloat specular[4] = {0.3f, 0.3f, 0.3f, 1};
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    buffers.draw(specular, 20);
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * t.mesh.numFaces());
}
BENCHMARK(BM_DrawVertexBufferLimit)->Arg(100000)->Arg(1000000)->ArgName("triangles")->Unit(benchmark::kMillisecond);

// The first frame of a mesh: its recording made (from buffer objects) and
// drawn once, with or without the edges; against the driver's floor, the
// vertex buffers uploaded and drawn once. Each iteration starts from no
// recording; freeing it is not timed.
void BM_FirstRecordedFrame(benchmark::State& state) {
  HeadlessGL gl(256, 256);
  if (!gl.ok()) return state.SkipWithError(gl.error().c_str());
  Torus& t = torus(int(state.range(0)));
  meshDrawOptions.drawEdges = state.range(1) != 0;
  setUpView();
  std::size_t bytes = 0;
  for (auto _ : state) {
    DrawRecordingSet recording;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    recording.draw(DrawKey(), [&] { drawMeshVertexColors(t.mesh, t.specular, t.shininess); });
    glFinish();
    state.PauseTiming();
    bytes = recording.bufferBytes();
    recording.release();
    state.ResumeTiming();
  }
  meshDrawOptions.drawEdges = false;
  state.counters["bufferBytesPerTriangle"] = double(bytes) / t.mesh.numFaces();
  state.SetItemsProcessed(state.iterations() * t.mesh.numFaces());
}
BENCHMARK(BM_FirstRecordedFrame)
    ->ArgsProduct({{100000, 1000000}, {0, 1}})
    ->ArgNames({"triangles", "edges"})
    ->Unit(benchmark::kMillisecond);

void BM_FirstVertexBufferFrame(benchmark::State& state) {
  HeadlessGL gl(256, 256);
  if (!gl.ok()) return state.SkipWithError(gl.error().c_str());
  Torus& t = torus(int(state.range(0)));
  setUpView();
  const GLfloat specular[4] = {0.3f, 0.3f, 0.3f, 1};
  for (auto _ : state) {
    auto buffers = std::make_unique<VertexBufferMesh>(t.mesh);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    buffers->draw(specular, 20);
    glFinish();
    state.PauseTiming();
    buffers.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * t.mesh.numFaces());
}
BENCHMARK(BM_FirstVertexBufferFrame)->Arg(100000)->Arg(1000000)->ArgName("triangles")->Unit(benchmark::kMillisecond);

// A steady frame with the edges over the faces, replayed from the recording.
void BM_DrawMeshWithEdges(benchmark::State& state) {
  HeadlessGL gl(256, 256);
  if (!gl.ok()) return state.SkipWithError(gl.error().c_str());
  Torus& t = torus(int(state.range(0)));
  meshDrawOptions.drawEdges = true;
  setUpView();
  DrawRecordingSet recording;
  auto emit = [&] { drawMeshVertexColors(t.mesh, t.specular, t.shininess); };
  recording.draw(DrawKey(), emit);
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    recording.draw(DrawKey(), emit);
    glFinish();
  }
  meshDrawOptions.drawEdges = false;
  state.SetItemsProcessed(state.iterations() * t.mesh.numFaces());
}
BENCHMARK(BM_DrawMeshWithEdges)->Arg(100000)->Arg(1000000)->ArgName("triangles")->Unit(benchmark::kMillisecond);

// The driver's floor for the frame with edges: the faces as in
// BM_DrawVertexBufferLimit (argument 1 at 1; at 0 none), then every edge once
// as a lit line from the same vertex buffer, one glDrawElements of GL_LINES.
// The edge pass of a recording can be no cheaper than these lines.
void BM_DrawVertexBufferEdgesLimit(benchmark::State& state) {
  HeadlessGL gl(256, 256);
  if (!gl.ok()) return state.SkipWithError(gl.error().c_str());
  Torus& t = torus(int(state.range(0)));
  const bool faces = state.range(1) != 0;
  setUpView();
  VertexBufferMesh buffers(t.mesh, true);
  const GLfloat specular[4] = {0.3f, 0.3f, 0.3f, 1};
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (faces) buffers.draw(specular, 20);
    buffers.drawEdges();
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * t.mesh.numFaces());
}
BENCHMARK(BM_DrawVertexBufferEdgesLimit)
    ->ArgsProduct({{100000, 1000000}, {1, 0}})
    ->ArgNames({"triangles", "faces"})
    ->Unit(benchmark::kMillisecond);

void BM_PickFace(benchmark::State& state) {
  Torus& t = torus(int(state.range(0)));
  Face* face = nullptr;
  Array<double> weights;
  Point3 hit;
  Matrix4 view;
  view[10] = -0.25;  // depth 0 to 1 across the torus
  view[14] = 0.5;
  for (auto _ : state) benchmark::DoNotOptimize(pickFace(view, t.mesh, Point2(0.6, 0.01), face, weights, hit));
  state.SetItemsProcessed(state.iterations() * t.mesh.numFaces());
}
BENCHMARK(BM_PickFace)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

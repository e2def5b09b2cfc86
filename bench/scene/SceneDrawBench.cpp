// One frame of the scene's record drawing (frame start and drawMeshes) for a
// torus of about one million triangles, smooth and with per-vertex colours,
// in an offscreen context.

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include "bench/TorusMesh.h"
#include "gl/HeadlessGL.h"
#include "scene/MeshAppearance.h"
#include "scene/SceneView.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

void BM_DrawTorusFrame(benchmark::State& state) {
  HeadlessGL gl(450, 495);
  if (!gl.ok()) {
    state.SkipWithError(gl.error().c_str());
    return;
  }
  SceneView scene;
  scene.setSize(450, 495);
  MeshRecord r;
  r.mesh = new ViewerMesh();
  r.appearance = new MeshAppearance(r.mesh);
  buildTorus(*r.mesh, 500, 1000);
  r.mesh->updateNormals();
  r.appearance->buildVertexArrays();
  r.bboxCentre = r.mesh->boundingBox(r.bboxExtent);
  scene.records.push(r);
  scene.computeSceneBox();
  scene.centerOnLargestMesh();
  RenderFlags flags;  // smooth, lit, per-vertex colours
  for (auto _ : state) {
    scene.beginFrame(Rgb(1, 1, 1), false);
    scene.drawMeshes(flags);
    glFinish();
  }
  state.counters["triangles"] = r.mesh->numFaces();
}

BENCHMARK(BM_DrawTorusFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

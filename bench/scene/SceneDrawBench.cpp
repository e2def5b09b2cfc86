// One frame of the scene's record drawing (frame start and drawMeshes) for a
// torus of about one million triangles, smooth and with per-vertex colours,
// in an offscreen context.

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cmath>

#include "scene/MeshAppearance.h"
#include "scene/SceneView.h"
#include "gl/HeadlessGL.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

// rings x segments quads, each split into two triangles, with coloured vertices.
void buildTorus(ViewerMesh& mesh, int rings, int segments) {
  const double pi = 3.14159265358979323846, big = 0.6, small = 0.25;
  Array<Vertex*> grid;
  for (int i = 0; i < rings; ++i) {
    for (int j = 0; j < segments; ++j) {
      const double a = 2 * pi * i / rings, b = 2 * pi * j / segments;
      Vector3 n(std::cos(a) * std::cos(b), std::sin(a) * std::cos(b), std::sin(b));
      Vertex* v = mesh.createVertex();
      v->point = Point3(std::cos(a) * big, std::sin(a) * big, 0) + small * n;
      v->color = Rgb(0.5 + 0.5 * n.x, 0.5, 0.5 + 0.5 * n.z);
      grid.push(v);
    }
  }
  auto at = [&](int i, int j) { return grid[(i % rings) * segments + (j % segments)]; };
  Array<Vertex*> ring;
  for (int i = 0; i < rings; ++i) {
    for (int j = 0; j < segments; ++j) {
      for (int t = 0; t < 2; ++t) {
        ring.clear();
        ring.push(at(i, j));
        ring.push(t == 0 ? at(i + 1, j) : at(i + 1, j + 1));
        ring.push(t == 0 ? at(i + 1, j + 1) : at(i, j + 1));
        mesh.createFace(ring);
      }
    }
  }
  mesh.updateNormals();
}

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

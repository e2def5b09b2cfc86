#pragma once
// The benchmarks' scene: one torus record (2 * rings * segments triangles,
// one million by default) framed in a 450 x 495 offscreen context.

#include <memory>

#include "bench/TorusMesh.h"
#include "gl/GLCaps.h"
#include "gl/HeadlessGL.h"
#include "scene/MeshAppearance.h"
#include "scene/SceneView.h"
#include "utils/Mesh_ViewerMesh.h"

// The context comes first so that the scene (and its recordings) goes while
// it is still current.
struct TorusScene {
  explicit TorusScene(int rings = 500, int segments = 1000) : gl(450, 495) {
    if (!gl.ok()) return;
    glCaps.probe();
    glCaps.configure(false);
    scene = std::make_unique<SceneView>();
    scene->setSize(450, 495);
    MeshRecord r;
    r.mesh = new ViewerMesh();
    r.appearance = new MeshAppearance(r.mesh);
    buildTorus(*r.mesh, rings, segments);
    r.mesh->updateNormals();
    r.appearance->buildVertexArrays();
    r.bboxCentre = r.mesh->boundingBox(r.bboxExtent);
    scene->records.push(r);
    scene->computeSceneBox();
    scene->centerOnLargestMesh();
  }
  HeadlessGL gl;
  std::unique_ptr<SceneView> scene;
};

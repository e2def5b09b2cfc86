#include "scene/SceneView.h"

#include "scene/MeshAppearance.h"
#include "scene/RecordMotion.h"
#include "utils/Mesh_ViewerMesh.h"

SceneView::SceneView() {
  lights.addDefaultLights();  // ambient (0.2, 0.2, 0.2) and the three lights of a new scene
  reset();
}

SceneView::~SceneView() { clear(); }

void SceneView::deleteRecordObjects(MeshRecord& r) {
  if (r.shared) return;
  delete r.mesh;
  delete r.appearance;
  r.mesh = nullptr;
  r.appearance = nullptr;
}

void SceneView::clear() {
  for (MeshRecord& r : records) deleteRecordObjects(r);
  records.releaseAll();
  // The current index and the picked face would name what was just deleted.
  currentIndex = -1;
  pickedFace = nullptr;
  pickWeights.clear();
}

void SceneView::computeSceneBox() {
  Point3 lo(1e30, 1e30, 1e30), hi(-1e30, -1e30, -1e30);
  for (const MeshRecord& r : records) widenByPlacedBox(r.transform, r.bboxCentre, r.bboxExtent, lo, hi);
  setSceneBox(lo, hi);
}

void SceneView::setSceneBox(const Point3& lo, const Point3& hi) {
  sceneCentre = (lo + hi) / 2;
  sceneExtent = hi - sceneCentre;
}

void SceneView::setMipMapping(bool on) {
  for (MeshRecord& r : records)
    if (!r.shared && r.appearance) r.appearance->setMipMapping(on);
}

MeshRecord& SceneView::chooseRecord(bool additional) {
  if (additional || records.empty()) {
    MeshRecord r;
    r.mesh = new ViewerMesh();
    r.appearance = new MeshAppearance(r.mesh);
    records.push(r);
    return records.last();
  }
  MeshRecord& last = records.last();
  // Loading empties the mesh, so a face picked on it would be gone.
  pickedFace = nullptr;
  pickWeights.clear();
  if (last.shared) {
    // Refilling the objects of an earlier record would change that record's
    // mesh under its box; the refilled record gets objects of its own.
    last.mesh = new ViewerMesh();
    last.appearance = new MeshAppearance(last.mesh);
    last.shared = false;
  }
  return last;
}

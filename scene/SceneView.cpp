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
  if (r.mesh) reducedMeshes.forget(*r.mesh);  // no worker may read it any more
  delete r.mesh;
  delete r.appearance;
  r.mesh = nullptr;
  r.appearance = nullptr;
}

void SceneView::clear() {
  for (MeshRecord& r : records) deleteRecordObjects(r);
  records.releaseAll();
  reducedMeshes.clear();
  // The current index and the picked face would name what was just deleted.
  currentIndex = -1;
  pickedFace = nullptr;
  pickWeights.clear();
}

void SceneView::computeSceneBox() {
  Box3 box;
  for (const MeshRecord& r : records) widenByPlacedBox(r.transform, r.bboxCentre, r.bboxExtent, box);
  setSceneBox(box);
}

void SceneView::setSceneBox(const Box3& box) {
  sceneCentre = (box.lo + box.hi) / 2;
  sceneExtent = box.hi - sceneCentre;
}

void SceneView::setMipMapping(bool on) {
  for (MeshRecord& r : records)
    if (!r.shared && r.appearance) r.appearance->setMipMapping(on);
}

MeshRecord& SceneView::placeMesh(bool additional, ViewerMesh* mesh, MeshAppearance* appearance) {
  if (additional || records.empty()) {
    MeshRecord r;
    r.mesh = mesh;
    r.appearance = appearance ? appearance : new MeshAppearance(mesh);
    records.push(r);
    return records.last();
  }
  // The last record is never the first of a shared name, so no later record
  // points at the objects deleted here.
  MeshRecord& last = records.last();
  pickedFace = nullptr;  // a face picked on the old mesh is gone with it
  pickWeights.clear();
  if (last.shared) {
    // The objects belong to an earlier record, which keeps them.
    last.appearance = appearance ? appearance : new MeshAppearance(mesh);
    last.shared = false;
  } else {
    if (last.mesh) reducedMeshes.forget(*last.mesh);
    delete last.mesh;
    if (appearance) {
      // As reading a texture file again would: the old textures go.
      Array<GLuint>& names = last.appearance->textureNames;
      if (names.num() > 0) glDeleteTextures(names.num(), names.begin());
      delete last.appearance;
      last.appearance = appearance;
    } else {
      last.appearance->mesh = mesh;
    }
  }
  last.mesh = mesh;
  return last;
}

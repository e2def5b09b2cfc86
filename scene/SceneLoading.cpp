// Reading a mesh, or a mesh with its texture file, into a record.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>

#include "io/FileOpening.h"
#include "scene/MeshAppearance.h"
#include "io/MeshImport.h"
#include "scene/SceneView.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

void storeBox(MeshRecord& r) { r.bboxCentre = r.mesh->boundingBox(r.bboxExtent); }

}  // namespace

ReadResult SceneView::readMesh(const char* name, bool additional) {
  ReadResult result;
  result.file = name;
  std::ifstream is;
  if (!openForReading(is, name, result.reason)) return result;
  // Owned here until placeMesh takes it, so a failed load frees the mesh and leaves the records
  // untouched.
  std::unique_ptr<ViewerMesh> mesh(new ViewerMesh);
  // Set before the load and copied into the record after it, so the record shows whatever colour
  // the load leaves.
  mesh->meshColor = Rgb(0.5, 0.51, 0.52);
  if (!loadMeshFile(is, *mesh, result, readProgress)) return result;

  MeshRecord& r = placeMesh(additional, mesh.release(), nullptr);
  r.appearance->deferVertexArrays();
  std::snprintf(r.name, sizeof r.name, "%s", name);
  std::snprintf(r.path, sizeof r.path, "%s", name);
  r.color = r.mesh->meshColor;
  storeBox(r);
  // Needs the box just stored, since it goes over the stored boxes of all records.
  computeSceneBox();
  currentIndex = records.num() - 1;
  result.usable = true;
  result.complete = !result.partial;
  return result;
}

ReadResult SceneView::readMeshTexture(const char* name, bool additional) {
  ReadResult result = loadMeshTexture(name, additional, false);
  // An unusable result added no record here, because keepEmpty is false, so the scene box still
  // holds.
  if (result.usable) computeSceneBox();
  return result;
}

ReadResult SceneView::loadMeshTexture(const char* name, bool additional, bool keepEmpty) {
  ReadResult result;
  MeshFilePair files;
  std::ifstream is;
  std::unique_ptr<ViewerMesh> mesh(new ViewerMesh);
  bool loaded = false;
  if (deriveMeshFileNames(name, files)) {
    result.file = files.mesh;
    loaded = openForReading(is, files.mesh, result.reason) && loadMeshFile(is, *mesh, result, readProgress);
  } else {
    result.file = name;
    result.reason = "the name is too long";
    std::cerr << "Mesh name too long (at most 1020 characters): " << name << '\n';
  }
  // With keepEmpty a failed load goes on with the mesh as it stands, so the scene entry still gets
  // a record to carry its name, transform and colour; usable stays false to tell the caller.
  if (!loaded && !keepEmpty) return result;

  // A name too long for the file-name buffers reads like a missing file.
  std::unique_ptr<MeshAppearance> appearance(new MeshAppearance(mesh.get()));
  appearance->readTextureFile(files.texture);
  // The appearance was built on this same mesh pointer, so both are handed over together and the
  // record owns them from here on.
  MeshRecord& r = placeMesh(additional, mesh.release(), appearance.release());
  // Named by its mesh file, so that a scene written with it reads it back.
  std::snprintf(r.name, sizeof r.name, "%s", result.file.c_str());
  std::snprintf(r.path, sizeof r.path, "%s", result.file.c_str());
  // A refilled record still has the placement of its old mesh, which readMesh keeps and this
  // reader drops.
  r.transform = Matrix4::identity();
  r.color = r.mesh->meshColor;
  storeBox(r);
  currentIndex = records.num() - 1;
  result.usable = loaded;
  result.complete = loaded && !result.partial;
  return result;
}

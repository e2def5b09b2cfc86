// Reading a mesh, or a mesh with its texture file, into a record.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iostream>

#include "scene/MeshAppearance.h"
#include "scene/MeshImport.h"
#include "scene/SceneView.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

// A folder opens like a file here, but reading it fails with an error the
// mesh reader does not survive, so a folder is a file that cannot be opened.
void openOrReport(std::ifstream& is, const char* name) {
  struct stat info;
  if (stat(name, &info) != 0 || !S_ISDIR(info.st_mode)) is.open(name, std::ios::in | std::ios::binary);
  if (!is.is_open()) std::cerr << "Bad file " << name << '\n';
}

void storeBox(MeshRecord& r) { r.bboxCentre = r.mesh->boundingBox(r.bboxExtent); }

// Reads the stream into the mesh with the progress reports handed on.
void loadReporting(ViewerMesh& mesh, std::istream& is, const std::function<void(double)>& progress) {
  mesh.readProgress = progress;
  mesh.load(is);
  mesh.readProgress = nullptr;
}

}  // namespace

void SceneView::readMesh(const char* name, bool additional) {
  std::ifstream is;
  openOrReport(is, name);
  MeshRecord& r = chooseRecord(additional);
  r.mesh->meshColor = Rgb(0.5, 0.51, 0.52);
  if (is.is_open() && isImportedMeshName(name))
    importMeshReporting(name, *r.mesh, readProgress);
  else
    loadReporting(*r.mesh, is, readProgress);
  r.appearance->buildVertexArrays();
  std::snprintf(r.name, sizeof r.name, "%s", name);
  r.color = r.mesh->meshColor;
  storeBox(r);
  is.close();
  computeSceneBox();
  currentIndex = records.num() - 1;
}

void SceneView::readMeshTexture(const char* name, bool additional) {
  loadMeshTexture(name, additional);
  computeSceneBox();
}

void SceneView::loadMeshTexture(const char* name, bool additional) {
  // A name too long for the file-name buffers reads like a missing file: the
  // record is still chosen and current, with an empty mesh.
  MeshFilePair files;
  std::ifstream is;
  // A mesh of an exchange format is read under its own name; its texture file
  // would be NAME.tc.
  const bool imported = isImportedMeshName(name);
  if (deriveMeshFileNames(name, files)) {
    if (imported) std::snprintf(files.mesh, sizeof files.mesh, "%s", name);
    openOrReport(is, files.mesh);
  } else {
    std::cerr << "Mesh name too long (at most 1020 characters): " << name << '\n';
  }
  MeshRecord& r = chooseRecord(additional);
  if (imported && is.is_open())
    importMeshReporting(name, *r.mesh, readProgress);
  else
    loadReporting(*r.mesh, is, readProgress);
  r.appearance->readTextureFile(files.texture);
  r.transform = Matrix4::identity();
  r.color = r.mesh->meshColor;
  storeBox(r);
  is.close();
  currentIndex = records.num() - 1;
}

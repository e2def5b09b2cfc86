// Reading a mesh, or a mesh with its texture file, into a record.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>

#include "scene/FileOpening.h"
#include "scene/MeshAppearance.h"
#include "scene/MeshImport.h"
#include "scene/SceneView.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

const char kNoMesh[] = "it holds no vertex and no face";

void storeBox(MeshRecord& r) { r.bboxCentre = r.mesh->boundingBox(r.bboxExtent); }

// Reads the opened file into mesh, through the importer when its name is of
// an exchange format, with the progress reports handed on; false, with the
// line and the reason, when it gave nothing to show.
bool loadSomething(std::ifstream& is, ViewerMesh& mesh, ReadResult& result,
                   const std::function<void(double)>& progress) {
  if (isImportedMeshName(result.file.c_str())) {
    MeshImportReport report = importMeshReporting(result.file.c_str(), mesh, progress);
    if (!report.read) {
      result.reason = report.error;
      return false;
    }
  } else {
    mesh.readProgress = progress;
    mesh.load(is);
    mesh.readProgress = nullptr;
  }
  if (mesh.numVertices() > 0 || mesh.numFaces() > 0) return true;
  result.reason = kNoMesh;
  std::cerr << "Cannot read " << result.file << ": " << kNoMesh << '\n';
  return false;
}

}  // namespace

ReadResult SceneView::readMesh(const char* name, bool additional) {
  ReadResult result;
  result.file = name;
  std::ifstream is;
  if (!openForReading(is, name, result.reason)) return result;
  std::unique_ptr<ViewerMesh> mesh(new ViewerMesh);
  mesh->meshColor = Rgb(0.5, 0.51, 0.52);
  if (!loadSomething(is, *mesh, result, readProgress)) return result;

  MeshRecord& r = placeMesh(additional, mesh.release(), nullptr);
  r.appearance->buildVertexArrays();
  std::snprintf(r.name, sizeof r.name, "%s", name);
  r.color = r.mesh->meshColor;
  storeBox(r);
  computeSceneBox();
  currentIndex = records.num() - 1;
  result.usable = result.complete = true;
  return result;
}

ReadResult SceneView::readMeshTexture(const char* name, bool additional) {
  ReadResult result = loadMeshTexture(name, additional, false);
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
    // A mesh of an exchange format is read under its own name; its texture
    // file would be NAME.tc.
    if (isImportedMeshName(name)) std::snprintf(files.mesh, sizeof files.mesh, "%s", name);
    result.file = files.mesh;
    loaded = openForReading(is, files.mesh, result.reason) && loadSomething(is, *mesh, result, readProgress);
  } else {
    result.file = name;
    result.reason = "the name is too long";
    std::cerr << "Mesh name too long (at most 1020 characters): " << name << '\n';
  }
  if (!loaded && !keepEmpty) return result;

  // A name too long for the file-name buffers reads like a missing file.
  std::unique_ptr<MeshAppearance> appearance(new MeshAppearance(mesh.get()));
  appearance->readTextureFile(files.texture);
  MeshRecord& r = placeMesh(additional, mesh.release(), appearance.release());
  r.transform = Matrix4::identity();
  r.color = r.mesh->meshColor;
  storeBox(r);
  currentIndex = records.num() - 1;
  result.usable = result.complete = loaded;
  return result;
}

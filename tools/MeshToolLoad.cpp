// Loading a mesh file the way the viewer's "Read mesh" does.

#include <cstdio>
#include <fstream>
#include <string>

#include "scene/FileOpening.h"
#include "scene/MeshImport.h"
#include "tools/MeshToolCommands.h"
#include "utils/Mesh_ViewerMesh.h"

bool loadLikeViewer(const char* name, ViewerMesh& mesh) {
  std::ifstream is;
  std::string reason;
  if (!openForReading(is, name, reason)) return false;
  mesh.meshColor = {0.5, 0.51, 0.52};
  if (isImportedMeshName(name)) {
    if (!importMeshReporting(name, mesh).read) return false;
  } else {
    mesh.load(is);
    if (is.bad()) {  // opened but not readable
      std::fprintf(stderr, "Bad file %s\n", name);
      return false;
    }
  }
  if (mesh.numVertices() == 0 && mesh.numFaces() == 0) {
    std::fprintf(stderr, "Cannot read %s: it holds no vertex and no face\n", name);
    return false;
  }
  return true;
}

// Loading a mesh file the way the viewer's "Read mesh" does.

#include <cstdio>
#include <fstream>

#include "scene/MeshImport.h"
#include "tools/MeshToolCommands.h"
#include "utils/Mesh_ViewerMesh.h"

bool loadLikeViewer(const char* name, ViewerMesh& mesh) {
  std::ifstream is(name, std::ios::in | std::ios::binary);
  bool opened = bool(is);
  if (!opened) std::fprintf(stderr, "Bad file %s\n", name);
  mesh.meshColor = {0.5, 0.51, 0.52};
  if (opened && isImportedMeshName(name)) return importMeshReporting(name, mesh);
  mesh.load(is);
  if (opened && is.bad()) {  // opened but not readable, a directory for one
    std::fprintf(stderr, "Bad file %s\n", name);
    return false;
  }
  return opened;
}

// Loading a mesh file the way the viewer's "Read mesh" does.

#include <cstdio>
#include <fstream>
#include <string>

#include "io/FileOpening.h"
#include "tools/MeshToolCommands.h"
#include "utils/Mesh_ViewerMesh.h"

bool loadLikeViewer(const char* name, ViewerMesh& mesh, ReadResult& result) {
  std::ifstream is;
  result = ReadResult();
  result.file = name;
  if (!openForReading(is, name, result.reason)) return false;
  mesh.meshColor = {0.5, 0.51, 0.52};
  if (!loadMeshFile(is, mesh, result)) return false;
  if (is.bad()) {  // opened but not readable
    std::fprintf(stderr, "Bad file %s\n", name);
    return false;
  }
  return true;
}

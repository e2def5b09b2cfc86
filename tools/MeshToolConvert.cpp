// meshtool convert IN OUT: reads IN as the viewer does and writes it as .m.

#include <cstdio>
#include <fstream>

#include "tools/MeshToolCommands.h"
#include "utils/Mesh_ViewerMesh.h"

int runConvert(int argc, char** argv) {
  if (argc != 2) return kUsageError;
  ViewerMesh mesh;
  if (!loadLikeViewer(argv[0], mesh)) return 1;
  std::ofstream os(argv[1], std::ios::out | std::ios::binary);
  if (!os) {
    std::fprintf(stderr, "Bad file %s\n", argv[1]);
    return 1;
  }
  mesh.write(os);
  return os ? 0 : 1;
}

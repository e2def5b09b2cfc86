// meshtool convert IN OUT: reads IN as the viewer does and writes it as .m.
// OUT is replaced only when the whole mesh was written, so OUT may be IN.

#include <ostream>

#include "io/SafeWriter.h"
#include "tools/MeshToolCommands.h"
#include "utils/Mesh_ViewerMesh.h"

int runConvert(int argc, char** argv) {
  if (argc != 2) return kUsageError;
  ViewerMesh mesh;
  if (!loadLikeViewer(argv[0], mesh)) return 1;
  const bool written = writeFileSafely(argv[1], [&mesh](std::ostream& os) {
    mesh.write(os);
    return bool(os);
  });
  return written ? 0 : 1;
}

const MeshToolCommand convertCommand = {
    "convert", "convert IN OUT", "read a mesh as the viewer does and write it as a .m mesh",
    "  IN   a mesh in any format the viewer reads\n"
    "  OUT  the .m file written; it is replaced only when the whole mesh was written,\n"
    "       so it may be IN\n",
    runConvert};

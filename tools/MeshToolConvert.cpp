// meshtool convert [--partial] IN OUT: reads IN as the viewer does and writes
// it as .m. OUT is replaced only when the whole mesh was written, so OUT may be
// IN. A mesh read in part is not written, and the status is 1, unless
// --partial asks for what could be read.

#include <cstdio>
#include <cstring>
#include <ostream>

#include "io/FileOpening.h"
#include "io/SafeWriter.h"
#include "tools/MeshToolCommands.h"
#include "utils/Mesh_ViewerMesh.h"

int runConvert(int argc, char** argv) {
  const bool keepPartial = argc > 0 && !std::strcmp(argv[0], "--partial");
  if (keepPartial) {
    argc--;
    argv++;
  }
  if (argc != 2) return kUsageError;
  ViewerMesh mesh;
  ReadResult read;
  if (!loadLikeViewer(argv[0], mesh, read)) return 1;
  if (read.partial && !keepPartial) {
    std::fprintf(stderr, "meshtool convert: %s not written: %s was read in part (--partial writes it)\n", argv[1],
                 argv[0]);
    return 1;
  }
  const bool written = writeFileSafely(argv[1], [&mesh](std::ostream& os) {
    mesh.write(os);
    return bool(os);
  });
  return written ? 0 : 1;
}

// meshtool convert [--ascii] IN OUT: reads IN as the viewer does and writes
// it in the format of OUT's extension (.m, .obj, .ply, .stl, .off), every
// coordinate so that it reads back to the same value, with the vertex
// colours. OUT is replaced only when the whole mesh was written, so OUT may
// be IN.

#include <cstdio>
#include <cstring>
#include <ostream>

#include "io/MeshWriters.h"
#include "io/SafeWriter.h"
#include "tools/MeshToolCommands.h"
#include "utils/Mesh_ViewerMesh.h"

int runConvert(int argc, char** argv) {
  bool ascii = false;
  if (argc > 0 && !std::strcmp(argv[0], "--ascii")) {
    ascii = true;
    --argc;
    ++argv;
  }
  if (argc != 2) return kUsageError;
  MeshOutputFormat format;
  if (!outputFormatOf(argv[1], format)) {
    std::fprintf(stderr, "meshtool convert: %s: unknown output extension (known: %s)\n", argv[1],
                 knownOutputExtensions());
    return kUsageError;
  }
  ViewerMesh mesh;
  if (!loadLikeViewer(argv[0], mesh)) return 1;
  const bool written = writeFileSafely(argv[1], [&mesh, format, ascii](std::ostream& os) {
    return writeMeshAs(os, mesh, format, ascii);
  });
  return written ? 0 : 1;
}

const MeshToolCommand convertCommand = {
    "convert", "convert [--ascii] IN OUT", "read a mesh as the viewer does and write it in the format of OUT",
    "  --ascii  write a .ply file as text (binary little-endian otherwise)\n"
    "  IN       a mesh in any format the viewer reads\n"
    "  OUT      the file written, in the format of its extension: .m (also for a\n"
    "           name without one), .obj, .ply, .stl (binary) or .off, with the\n"
    "           vertex colours where the format has them and every coordinate as\n"
    "           the shortest decimal that reads back to the same value; it is\n"
    "           replaced only when the whole mesh was written, so it may be IN\n",
    runConvert};

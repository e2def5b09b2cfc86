// meshtool convert [--ascii] [--partial] IN OUT: reads IN as the viewer does
// and writes it in the format of OUT's extension (.m, .obj, .ply, .stl, .off),
// every coordinate so that it reads back to the same value, with the vertex
// colours. OUT is replaced only when the whole mesh was written, so OUT may
// be IN. A mesh read in part is not written, and the status is 1, unless
// --partial asks for what could be read.

#include <cstdio>
#include <cstring>
#include <ostream>

#include "io/FileOpening.h"
#include "io/MeshWriters.h"
#include "io/SafeWriter.h"
#include "tools/MeshToolCommands.h"
#include "utils/Mesh_ViewerMesh.h"

int runConvert(int argc, char** argv) {
  bool ascii = false;
  bool keepPartial = false;
  for (; argc > 0; --argc, ++argv) {
    if (!std::strcmp(argv[0], "--ascii"))
      ascii = true;
    else if (!std::strcmp(argv[0], "--partial"))
      keepPartial = true;
    else
      break;
  }
  if (argc != 2) return kUsageError;
  MeshOutputFormat format;
  if (!outputFormatOf(argv[1], format)) {
    std::fprintf(stderr, "meshtool convert: %s: unknown output extension (known: %s)\n", argv[1],
                 knownOutputExtensions());
    return kUsageError;
  }
  ViewerMesh mesh;
  ReadResult read;
  if (!loadLikeViewer(argv[0], mesh, read)) return 1;
  if (read.partial && !keepPartial) {
    std::fprintf(stderr, "meshtool convert: %s not written: %s was read in part (--partial writes it)\n", argv[1],
                 argv[0]);
    return 1;
  }
  const bool written = writeFileSafely(argv[1], [&mesh, format, ascii](std::ostream& os) {
    return writeMeshAs(os, mesh, format, ascii);
  });
  return written ? 0 : 1;
}

const MeshToolCommand convertCommand = {
    "convert", "convert [--ascii] [--partial] IN OUT", "read a mesh as the viewer does and write it in the format of OUT",
    "  --ascii    write a .ply file as text (binary little-endian otherwise)\n"
    "  --partial  write what could be read of a mesh read in part; without it\n"
    "             such a mesh is not written and the status is 1\n"
    "  IN         a mesh in any format the viewer reads\n"
    "  OUT        the file written, in the format of its extension: .m (also for a\n"
    "             name without one), .obj, .ply, .stl (binary) or .off, with the\n"
    "             vertex colours where the format has them and every coordinate as\n"
    "             the shortest decimal that reads back to the same value; it is\n"
    "             replaced only when the whole mesh was written, so it may be IN\n",
    runConvert};

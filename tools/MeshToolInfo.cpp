// meshtool info [--validate] FILE...: the counts and bounding box of each mesh.

#include <cstdio>
#include <cstring>

#include "io/FileOpening.h"
#include "tools/MeshToolCommands.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

// Prints the counts and bounding box of each mesh file named on the command line, with a
// connectivity check on request. runInfo takes the option off the front, then loads and prints the
// files in turn, each into a fresh ViewerMesh, so only the exit status carries over from one file
// to the next.
int countBoundaryEdges(const ViewerMesh& mesh) {
  int n = 0;
  for (Edge* e : mesh.edges())
    if (mesh.isBoundary(e)) n++;
  return n;
}

void printInfo(const char* name, ViewerMesh& mesh, bool validate) {
  Vector3 extent;
  Point3 centre = mesh.boundingBox(extent);
  std::printf("file: %s\n", name);
  std::printf("vertices: %d\n", mesh.numVertices());
  std::printf("faces: %d\n", mesh.numFaces());
  std::printf("edges: %d\n", mesh.numEdges());
  std::printf("boundary edges: %d\n", countBoundaryEdges(mesh));
  std::printf("bbox centre: %g %g %g\n", centre.x, centre.y, centre.z);
  std::printf("bbox extent: %g %g %g\n", extent.x, extent.y, extent.z);
  if (validate) {
    std::fflush(stdout);  // keep the validation's reports after the lines above
    std::printf("valid: %s\n", mesh.validate() ? "yes" : "no");
  }
  // Pushes the buffered lines out before the next file's load can write an error to the unbuffered
  // stderr, which keeps the two in order.
  std::fflush(stdout);
}

}  // namespace

int runInfo(int argc, char** argv) {
  // Recognised only as the first argument; anywhere later it is taken as a file name.
  bool validate = argc > 0 && !std::strcmp(argv[0], "--validate");
  if (validate) {
    argc--;
    argv++;
  }
  if (argc < 1) return kUsageError;
  int status = 0;
  for (int i = 0; i < argc; i++) {
    ViewerMesh mesh;
    ReadResult read;
    if (!loadLikeViewer(argv[i], mesh, read)) {
      status = 1;
      continue;
    }
    printInfo(argv[i], mesh, validate);
    // The counts of what could be read are already printed; the status still becomes 1.
    if (read.partial) {
      std::printf("%s: read in part: %s\n", argv[i], read.reason.c_str());
      std::fflush(stdout);
      status = 1;
    }
  }
  return status;
}

const MeshToolCommand infoCommand = {
    "info", "info [--validate] FILE...", "print the counts and the bounding box of each mesh",
    "  --validate  also check the mesh's connectivity and print \"valid: yes\" or \"valid: no\"\n"
    "  FILE        a mesh in any format the viewer reads; every FILE is counted, and\n"
    "              one that cannot be read makes the exit status 1\n",
    runInfo};

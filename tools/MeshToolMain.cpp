// meshtool: command-line access to the mesh library (loading, checking and
// converting meshes the way the viewer reads them).

#include <cstdio>
#include <cstring>

#include "tools/MeshToolCommands.h"

namespace {

// Runs the subcommand named by the first argument and returns its status as the exit status. main
// and printUsage walk the same table.
const MeshToolCommand kCommands[] = {
    {"info", "info [--validate] FILE...", runInfo},
    {"convert", "convert [--partial] IN OUT", runConvert},
    {"scene", "scene IN.sc [OUT.sc]", runScene},
    {"render",
     "render [--size WxH] [--frames N] [--no-mesh] [--edges] [--normals] [--flat] [--no-shading] [--no-lighting] "
     "[--no-specular] [--no-vertex-color] [--vertex-color] [--texture] [--mipmap] [--blend] "
     "[--lights] [--duro] [--shadows] INPUT OUTPUT.png",
     runRender},
};

// Null prints every usage line; otherwise entries are matched by address, so only must point into
// kCommands.
void printUsage(const MeshToolCommand* only) {
  for (const MeshToolCommand& c : kCommands)
    if (!only || only == &c) std::fprintf(stderr, "usage: meshtool %s\n", c.usage);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2) {
    for (const MeshToolCommand& c : kCommands) {
      if (std::strcmp(argv[1], c.name)) continue;
      // Drops the program and subcommand names: for "meshtool info a.m", argc 3 becomes 1 and the
      // command's argv[0] is a.m.
      int status = c.run(argc - 2, argv + 2);
      if (status == kUsageError) printUsage(&c);
      return status;
    }
  }
  printUsage(nullptr);
  return kUsageError;
}

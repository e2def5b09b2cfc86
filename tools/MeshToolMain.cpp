// meshtool: command-line access to the mesh library (loading, checking and
// converting meshes the way the viewer reads them).

#include <cctype>
#include <cstdio>
#include <cstring>

#include "io/HeapSettings.h"
#include "tools/MeshToolCommands.h"

namespace {

const MeshToolCommand* const kCommands[] = {
    &infoCommand, &convertCommand, &sceneCommand, &renderCommand, &thumbnailCommand,
};

const MeshToolCommand* findCommand(const char* name) {
  for (const MeshToolCommand* c : kCommands)
    if (!std::strcmp(name, c->name)) return c;
  return nullptr;
}

void printUsage(std::FILE* to, const MeshToolCommand* only) {
  for (const MeshToolCommand* c : kCommands)
    if (!only || only == c) std::fprintf(to, "usage: meshtool %s\n", c->usage);
}

void printOverview() {
  std::fputs(
      "usage: meshtool SUBCOMMAND [OPTION...] FILE...\n"
      "       meshtool help [SUBCOMMAND]\n"
      "       meshtool --version\n"
      "\n"
      "Reads, checks, converts and draws meshes and scenes the way the viewer reads\n"
      "them: .m and OBJ meshes, the exchange formats (PLY, STL, OFF, ...) and .sc\n"
      "scenes.\n"
      "\n"
      "Subcommands:\n",
      stdout);
  for (const MeshToolCommand* c : kCommands) std::printf("  %-10s %s\n", c->name, c->summary);
  std::fputs(
      "\n"
      "\"meshtool help SUBCOMMAND\" or \"meshtool SUBCOMMAND --help\" lists its options.\n"
      "Exit status: 0 when everything was read and written, 1 when a file could not\n"
      "be read or written, 2 on a wrong command line.\n",
      stdout);
}

void printHelp(const MeshToolCommand& c) {
  printUsage(stdout, &c);
  std::printf("\n%c%s.\n\n%s", std::toupper(static_cast<unsigned char>(c.summary[0])), c.summary + 1, c.options);
}

bool asksForHelp(int argc, char** argv) {
  for (int i = 0; i < argc; ++i)
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  keepFreedHeapForReuse();
  if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
    printOverview();
    return 0;
  }
  if (argc == 2 && !std::strcmp(argv[1], "--version")) {
    std::printf("meshtool %s\n", MESHVIEWER_VERSION);
    return 0;
  }
  if (argc >= 2 && !std::strcmp(argv[1], "help")) {
    if (argc == 2) {
      printOverview();
      return 0;
    }
    const MeshToolCommand* c = argc == 3 ? findCommand(argv[2]) : nullptr;
    if (c) {
      printHelp(*c);
      return 0;
    }
    std::fprintf(stderr, "meshtool help: no subcommand %s\n", argv[2]);
    printUsage(stderr, nullptr);
    return kUsageError;
  }
  if (argc >= 2) {
    if (const MeshToolCommand* c = findCommand(argv[1])) {
      if (asksForHelp(argc - 2, argv + 2)) {
        printHelp(*c);
        return 0;
      }
      int status = c->run(argc - 2, argv + 2);
      if (status == kUsageError) printUsage(stderr, c);
      return status;
    }
  }
  printUsage(stderr, nullptr);
  return kUsageError;
}

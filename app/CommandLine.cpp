/*
 * Turns the argument vector into a CommandLine in one pass from left to right, and supplies the
 * usage text. The pass stops at the first help, version or unknown option, so what follows is
 * never looked at, while files gathered before it stay in the result. For "a.m --help -q" the
 * action is help, files holds "a.m" and "-q" is not reported.
 */
#include "app/CommandLine.h"

#include <cstring>

CommandLine parseCommandLine(int argc, char** argv) {
  CommandLine line;
  // True until the first "--". After that the option tests are skipped, so "-- -x --" yields the
  // two files "-x" and "--".
  bool options = true;
  // Starts at 1 to skip the program name; with no further arguments the action stays run and files
  // stays empty.
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (options && std::strcmp(a, "--") == 0) {
      options = false;
    } else if (options && (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0)) {
      line.action = CommandLine::Action::help;
      return line;
    } else if (options && std::strcmp(a, "--version") == 0) {
      line.action = CommandLine::Action::version;
      return line;
    } else if (options && a[0] == '-' && a[1] != '\0') {
      line.action = CommandLine::Action::usageError;
      line.badOption = a;
      return line;
    } else {
      // A lone "-" and an empty argument also land here, since the option test needs a '-'
      // followed by another character.
      line.files.push_back(a);
    }
  }
  return line;
}

const char* usageText() {
  // One string literal with static lifetime, so callers must not free it.
  return "usage: meshviewer [FILE ...]\n"
         "       meshviewer --help\n"
         "       meshviewer --version\n"
         "\n"
         "Shows meshes and scenes. Each FILE is read in the order given: a .sc file as\n"
         "the scene (as File IO > Read scene), any other file as an additional mesh (as\n"
         "File IO > Read adtl. mesh): .m and OBJ files, and PLY, STL, OFF, COLLADA, glTF\n"
         "and the other formats of the asset import library. The camera then frames\n"
         "everything read. Without a FILE the default scene meshes/room.sc is read.\n"
         "Files dropped on the view are read the same way.\n"
         "\n"
         "Mouse: the DUro's handles move the camera; a click picks a mesh; the wheel\n"
         "zooms.\n"
         "Keys over the view (Shift and Ctrl change most of them):\n"
         "  1 2 3        turn the camera about its x, y, z axis\n"
         "  h i j k l m  orbit about the focus point; with Shift move the camera\n"
         "  r            roll\n"
         "  n p          zoom in, out\n"
         "  x y z        look along an axis\n"
         "Menu keys: m read mesh texture, d read dots, f flat shading, s use shading,\n"
         "  e show edges.\n"
         "\n"
         "Environment (mesh library diagnostics):\n"
         "  DEBUG         diagnostic level (1 and more check meshes, 2 lists the pools)\n"
         "  ASSERTABORT   non-zero: abort at any report\n"
         "  ASSERTXABORT  non-zero: abort at a fatal report\n"
         "  ASSERTWABORT  non-zero: abort at the first warning\n"
         "\n"
         "Exit status: 0 when the window is closed, 1 without an X display, 2 on a\n"
         "wrong command line.\n";
}

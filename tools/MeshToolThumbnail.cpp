// meshtool thumbnail -s SIZE INPUT OUTPUT.png: a square picture of a mesh,
// framed whole, or of a scene from its camera, on the view's white background. The
// file manager's thumbnailer runs it; an input that cannot be read writes
// nothing and exits 1.

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/MeshToolCommands.h"
#include "tools/MeshToolRender.h"

namespace {

// A whole number from 1 to kMaxSide and nothing else.
bool parseSide(const char* text, int& side) {
  if (!std::isdigit(static_cast<unsigned char>(text[0]))) return false;
  char* end = nullptr;
  long n = std::strtol(text, &end, 10);
  if (*end != '\0' || n < 1 || n > kMaxSide) return false;
  side = int(n);
  return true;
}

}  // namespace

int runThumbnail(int argc, char** argv) {
  RenderRequest req;
  req.tool = "meshtool thumbnail";
  req.frameMeshes = true;
  int side = 0;
  const char* positional[2] = {nullptr, nullptr};
  int count = 0;
  for (int i = 0; i < argc; ++i) {
    const char* a = argv[i];
    if (!std::strcmp(a, "-s") || !std::strcmp(a, "--size")) {
      if (i + 1 >= argc || !parseSide(argv[i + 1], side)) {
        std::fprintf(stderr, "meshtool thumbnail: -s needs a size from 1 to %d\n", kMaxSide);
        return kUsageError;
      }
      ++i;
    } else if (a[0] == '-' && a[1] != '\0') {
      std::fprintf(stderr, "meshtool thumbnail: unknown option %s\n", a);
      return kUsageError;
    } else if (count < 2) {
      positional[count++] = a;
    } else {
      std::fprintf(stderr, "meshtool thumbnail: too many arguments\n");
      return kUsageError;
    }
  }
  if (!side || count != 2) {
    std::fprintf(stderr, "meshtool thumbnail: needs -s SIZE, an input and an output file\n");
    return kUsageError;
  }
  req.width = req.height = side;
  req.input = positional[0];
  req.output = positional[1];
  return renderPicture(req);
}

const MeshToolCommand thumbnailCommand = {
    "thumbnail", "thumbnail -s SIZE INPUT OUTPUT.png",
    "draw a mesh or a scene framed into a square PNG, as a file manager's thumbnail",
    "  -s SIZE, --size SIZE  the side of the picture in pixels, 1 to 8192\n"
    "  INPUT                 a mesh in any format the viewer reads, framed whole, or\n"
    "                        a .sc scene, drawn from its camera\n"
    "  OUTPUT.png            the picture written; nothing is written when INPUT\n"
    "                        cannot be read\n",
    runThumbnail};

// meshtool render [options] INPUT OUTPUT.png: draws a scene (.sc) or a mesh
// (any format the viewer reads) as the viewer's plain frame shows it, into an
// offscreen context of the view's size, and writes the picture as an RGB PNG.
// With --frames N the frame is drawn N times, as the viewer redraws it, and
// the median frame time goes to standard error.

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gl/GLCaps.h"
#include "gl/HeadlessGL.h"
#include "gl/MeshDrawing.h"
#include "scene/PlainFrame.h"
#include "scene/RenderFlags.h"
#include "scene/SceneView.h"
#include "scene/ShadowMap.h"
#include "tools/MeshToolCommands.h"
#include "io/PngWriter.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

// The viewer's view is 450 x 495 pixels; a picture side beyond kMaxSide is
// refused rather than asked of the offscreen buffer.
constexpr int kViewWidth = 450;
constexpr int kViewHeight = 495;
constexpr int kMaxSide = 8192;

// A View menu switch as an option: the render flag it sets and to what.
struct FlagOption {
  const char* name;
  bool RenderFlags::*member;
  bool value;
};

const FlagOption kFlagOptions[] = {
    {"--no-mesh", &RenderFlags::showMesh, false},
    {"--edges", &RenderFlags::showEdges, true},
    {"--normals", &RenderFlags::showNormals, true},
    {"--no-shading", &RenderFlags::useShading, false},
    {"--no-lighting", &RenderFlags::useLighting, false},
    {"--no-specular", &RenderFlags::specularLight, false},
    {"--no-vertex-color", &RenderFlags::perVertexColor, false},
    {"--vertex-color", &RenderFlags::perVertexColor, true},
    {"--texture", &RenderFlags::showTexture, true},
    {"--mipmap", &RenderFlags::mipMapping, true},
    {"--blend", &RenderFlags::alphaBlend, true},
    {"--lights", &RenderFlags::showLights, true},
    {"--duro", &RenderFlags::showDUro, true},
    {"--shadows", &RenderFlags::shadows, true},
};

struct RenderRequest {
  // The options given, applied after reading (a scene read turns per-vertex
  // colour off, as in the viewer; an option turns it on again).
  std::vector<const FlagOption*> given;
  bool flatShading = false;
  int width = kViewWidth;
  int height = kViewHeight;
  int frames = 1;
  bool framesGiven = false;
  const char* input = nullptr;
  const char* output = nullptr;
};

bool endsWith(const char* s, const char* tail) {
  std::size_t n = std::strlen(s), m = std::strlen(tail);
  return n >= m && std::strcmp(s + n - m, tail) == 0;
}

// "WxH" with both sides in 1 .. kMaxSide and nothing else around them.
bool parseSize(const char* text, int& width, int& height) {
  if (!std::isdigit(static_cast<unsigned char>(text[0]))) return false;
  char* end = nullptr;
  long w = std::strtol(text, &end, 10);
  if (end == text || *end != 'x') return false;
  const char* rest = end + 1;
  if (!std::isdigit(static_cast<unsigned char>(rest[0]))) return false;
  long h = std::strtol(rest, &end, 10);
  if (end == rest || *end != '\0') return false;
  if (w < 1 || w > kMaxSide || h < 1 || h > kMaxSide) return false;
  width = int(w);
  height = int(h);
  return true;
}

// A whole number from 1 to 1000000 and nothing else.
bool parseFrames(const char* text, int& frames) {
  if (!std::isdigit(static_cast<unsigned char>(text[0]))) return false;
  char* end = nullptr;
  long n = std::strtol(text, &end, 10);
  if (*end != '\0' || n < 1 || n > 1000000) return false;
  frames = int(n);
  return true;
}

const FlagOption* findFlagOption(const char* name) {
  for (const FlagOption& o : kFlagOptions)
    if (std::strcmp(o.name, name) == 0) return &o;
  return nullptr;
}

// False (with a line saying why) on anything the usage line does not allow.
bool parseArguments(int argc, char** argv, RenderRequest& req) {
  int positional = 0;
  for (int i = 0; i < argc; ++i) {
    const char* a = argv[i];
    if (a[0] == '-' && a[1] != '\0') {
      if (std::strcmp(a, "--flat") == 0) {
        req.flatShading = true;
      } else if (std::strcmp(a, "--size") == 0) {
        if (i + 1 >= argc || !parseSize(argv[i + 1], req.width, req.height)) {
          std::fprintf(stderr, "meshtool render: --size needs WxH, each side 1 to %d\n", kMaxSide);
          return false;
        }
        ++i;
      } else if (std::strcmp(a, "--frames") == 0) {
        req.framesGiven = true;
        if (i + 1 >= argc || !parseFrames(argv[i + 1], req.frames)) {
          std::fprintf(stderr, "meshtool render: --frames needs a whole number from 1 to 1000000\n");
          return false;
        }
        ++i;
      } else if (const FlagOption* o = findFlagOption(a)) {
        req.given.push_back(o);
      } else {
        std::fprintf(stderr, "meshtool render: unknown option %s\n", a);
        return false;
      }
    } else if (positional == 0) {
      req.input = a;
      ++positional;
    } else if (positional == 1) {
      req.output = a;
      ++positional;
    } else {
      std::fprintf(stderr, "meshtool render: too many arguments\n");
      return false;
    }
  }
  if (positional != 2) {
    std::fprintf(stderr, "meshtool render: needs an input and an output file\n");
    return false;
  }
  return true;
}

// A scene as "Read scene" reads it, a mesh as "Read mesh" does and then
// framed as "Center mesh" frames it.
ReadResult readInput(SceneView& scene, RenderFlags& flags, const char* name) {
  ReadResult read;
  if (endsWith(name, ".sc")) {
    read = scene.readScene(name);
    flags.perVertexColor = false;
  } else {
    read = scene.readMesh(name, false);
    if (read.usable) scene.centerOnLargestMesh();
  }
  if (!read.usable) std::fprintf(stderr, "meshtool render: cannot read %s\n", name);
  return read;
}

}  // namespace

int runRender(int argc, char** argv) {
  RenderRequest req;
  if (!parseArguments(argc, argv, req)) return kUsageError;

  // The context comes first: reading a scene uploads its textures.
  HeadlessGL context(req.width, req.height);
  if (!context.ok()) {
    std::fprintf(stderr, "meshtool render: %s\n", context.error().c_str());
    return 1;
  }
  // What the viewer does on its first draw, before any frame.
  glCaps.probe();
  glCaps.configure(false);

  SceneView scene;
  scene.setSize(req.width, req.height);
  scene.setNearFar(0.001, 1000);
  // The tool draws no DUro unless asked, unlike a new viewer window.
  RenderFlags flags;
  flags.showDUro = false;
  // Of an input read in part the picture shows what could be read, and the
  // status says that something is missing.
  const ReadResult read = readInput(scene, flags, req.input);
  if (!read.usable) return 1;
  // A scene's camera line brings the size of the view it was written from;
  // the picture keeps its own.
  scene.setSize(req.width, req.height);
  for (const FlagOption* o : req.given) flags.*(o->member) = o->value;
  meshDrawOptions.flatShading = req.flatShading;
  if (flags.mipMapping) scene.setMipMapping(true);

  // As in the viewer, the shadow map draws the whole frame when shadows are
  // on; its depth images are made once, as when shadows are switched on.
  ShadowMap shadows(scene);
  if (flags.shadows) {
    shadows.computeSize();
    shadows.build();
  }
  std::vector<double> frameMs;
  for (int i = 0; i < req.frames; ++i) {
    const auto start = std::chrono::steady_clock::now();
    if (flags.shadows)
      shadows.drawWithShadows(flags);
    else
      drawPlainFrame(scene, flags);
    drawFrameOverlays(scene, flags);
    glFinish();
    frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  shadows.releaseTextures();
  if (req.framesGiven) {
    // Frame 1 may record what the later ones replay; it counts only alone.
    std::vector<double> steady(frameMs.size() > 1 ? frameMs.begin() + 1 : frameMs.begin(), frameMs.end());
    std::sort(steady.begin(), steady.end());
    const size_t n = steady.size();
    const double median = n % 2 ? steady[n / 2] : (steady[n / 2 - 1] + steady[n / 2]) / 2;
    std::fprintf(stderr, "frames: %d, median frame ms: %.1f\n", req.frames, median);
  }

  std::vector<std::uint8_t> rgb = topDownRgb(context.readPixels(), req.width, req.height);
  const bool written = writePng(req.output, req.width, req.height, 3, rgb.data());
  return written && read.complete ? 0 : 1;
}

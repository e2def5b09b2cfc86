// meshtool render [options] INPUT OUTPUT.png: draws a scene (.sc) or a mesh
// (any format the viewer reads) as the viewer's plain frame shows it, into an
// offscreen context of the view's size, and writes the picture as an RGB PNG.
// With --frames N the frame is drawn N times, as the viewer redraws it, and
// the median frame time goes to standard error.

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gl/GLCaps.h"
#include "gl/HeadlessGL.h"
#include "gl/MeshDrawing.h"
#include "scene/PlainFrame.h"
#include "scene/RecordMotion.h"
#include "scene/RenderFlags.h"
#include "scene/SceneView.h"
#include "scene/ShadowMap.h"
#include "tools/MeshToolCommands.h"
#include "tools/MeshToolRender.h"
#include "io/PngWriter.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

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
ReadResult readInput(SceneView& scene, RenderFlags& flags, const char* name, const char* tool) {
  ReadResult read;
  if (endsWith(name, ".sc")) {
    read = scene.readScene(name);
    flags.perVertexColor = false;
  } else {
    read = scene.readMesh(name, false);
    if (read.usable) scene.centerOnLargestMesh();
  }
  if (!read.usable) std::fprintf(stderr, "%s: cannot read %s\n", tool, name);
  return read;
}

// Frames every record so that the sphere around their placed boxes fits the
// narrower side of the picture, whatever the depth of the boxes, with the near
// and far planes around the sphere. The camera looks down -z, as "Center mesh"
// leaves it.
void frameWholeSpheres(SceneView& scene) {
  if (scene.frameRecords(0) == 0) return;
  Box3 box;
  for (const MeshRecord& r : scene.records)
    if (r.mesh->numVertices() > 0) widenByPlacedBox(r.transform, r.bboxCentre, r.bboxExtent / 2, box);
  const Point3 centre = box.centre();
  const double radius = std::max(length(box.size()) / 2, 1e-6);
  const double aspect = double(scene.width) / double(scene.height);
  const double halfWidthAngle = scene.fieldOfView / 2;
  const double halfHeightAngle = std::atan(std::tan(halfWidthAngle) / aspect);
  const double distance = radius / std::sin(std::min(halfWidthAngle, halfHeightAngle));
  scene.setPosition(centre + Vector3(0, 0, distance));
  scene.focusDistance = distance;
  scene.focusPoint = centre;
  scene.setNearFar((distance - radius) / 2, (distance + radius) * 2);
}

}  // namespace

int runRender(int argc, char** argv) {
  RenderRequest req;
  if (!parseArguments(argc, argv, req)) return kUsageError;
  return renderPicture(req);
}

int renderPicture(const RenderRequest& req) {
  // The context comes first: reading a scene uploads its textures.
  HeadlessGL context(req.width, req.height);
  if (!context.ok()) {
    std::fprintf(stderr, "%s: %s\n", req.tool, context.error().c_str());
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
  const ReadResult read = readInput(scene, flags, req.input, req.tool);
  if (!read.usable) return 1;
  // A scene's camera line brings the size of the view it was written from;
  // the picture keeps its own.
  scene.setSize(req.width, req.height);
  if (req.frameMeshes && !endsWith(req.input, ".sc")) frameWholeSpheres(scene);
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

const MeshToolCommand renderCommand = {
    "render",
    "render [--size WxH] [--frames N] [--no-mesh] [--edges] [--normals] [--flat] [--no-shading] [--no-lighting] "
    "[--no-specular] [--no-vertex-color] [--vertex-color] [--texture] [--mipmap] [--blend] "
    "[--lights] [--duro] [--shadows] INPUT OUTPUT.png",
    "draw a scene or a mesh offscreen as the viewer's view shows it and write a PNG",
    "  --size WxH         the picture's size, each side 1 to 8192 (default 450x495, the view's)\n"
    "  --frames N         draw the frame N times and print the median frame time\n"
    "  --no-mesh          draw no mesh (View > Show mesh off)\n"
    "  --edges            draw the edges (View > Show edges)\n"
    "  --normals          draw the vertex normals\n"
    "  --flat             flat shading\n"
    "  --no-shading       no shading (View > Use shading off)\n"
    "  --no-lighting      no lighting\n"
    "  --no-specular      no specular light\n"
    "  --no-vertex-color  one colour per mesh\n"
    "  --vertex-color     the vertex colours, also for a scene\n"
    "  --texture          the textures (View > Show texture)\n"
    "  --mipmap           mip-mapped textures\n"
    "  --blend            alpha blending\n"
    "  --lights           draw the light markers\n"
    "  --duro             draw the DUro camera widget\n"
    "  --shadows          shadow maps\n"
    "  INPUT              a .sc scene, drawn from its camera, or a mesh, framed\n"
    "  OUTPUT.png         the picture written\n",
    runRender};

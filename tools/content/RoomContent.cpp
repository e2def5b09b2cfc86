#include "tools/content/RoomContent.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <iostream>

#include "tools/content/SceneFile.h"
#include "tools/content/Shapes.h"
#include "tools/content/TextureFile.h"

namespace {

const double kPi = 3.14159265358979323846;

// The room: a 6 x 6 floor centred on the origin, walls 3 high.
const double kHalfWidth = 3, kWallHeight = 3;
const int kCells = 24;
const Colour kFloorColour{0.82, 0.64, 0.46};  // the texture tints it
const Colour kWallColour{0.85, 0.82, 0.75}, kBackWallColour{0.76, 0.82, 0.86};


struct MeshFile {
  const char* name;
  ContentMesh mesh;
};

std::vector<MeshFile> roomMeshes() {
  return {
      {"floor.m", makeFloor(kHalfWidth, kCells, kFloorColour)},
      {"walls.m", makeWalls(kHalfWidth, kWallHeight, kCells, kWallColour, kBackWallColour)},
      {"crate.m", makeBox({0.8, 0.8, 0.8}, {0.72, 0.5, 0.28})},
      {"pedestal.m", makePrism(6, 0.32, 0.7, {0.66, 0.66, 0.7})},
      {"ball.m", makeSphere(0.3, 16, 24, {0.7, 0.1, 0.08}, {0.95, 0.45, 0.2})},
      {"ring.m", makeTorus(0.42, 0.12, 32, 12)},
      {"dodecahedron.m", makeDodecahedron(0.38)},
  };
}

// The floor texture: 16 x 16 tiles over the floor, so the 4 x 4 tiles of the
// image repeat every 1.5 units; a low sheen instead of the broad default.
TextureFile floorTexture(const ContentMesh& floor) {
  TextureFile file;
  file.faceCoords = planarCoords(floor, 1.5);
  file.image = makeTileImage(128, 4);
  file.shininess.assign(floor.points.size(), 24.0);
  file.specular.assign(floor.points.size(), Colour{0.25, 0.25, 0.25});
  return file;
}

std::vector<SceneLight> roomLights() {
  return {
      // Daylight from above the open front, a little from the right.
      directionalLight({0.6, 1, 0.5}, {0.5, 0.5, 0.47}, {0.2, 0.2, 0.2}),
      // A cool fill from the left, so the right wall is not left in the dark.
      directionalLight({-0.8, 0.6, 0.4}, {0.22, 0.24, 0.3}, {0, 0, 0}),
      // A warm lamp high above the middle, aimed at the objects; with
      // exponent 8 its light fades out well inside the 70 degree cutoff, so
      // the cone leaves no hard edge on the walls.
      spotLight({0.3, 2.8, 0.4}, {-0.5, -2.3, -1.7}, {0.55, 0.5, 0.42}, {0.3, 0.3, 0.28}, 8, 70),
  };
}

SceneCamera roomCamera() {
  RoomViewpoint view = roomViewpoint();
  SceneCamera camera;
  camera.eye = view.eye;
  camera.orientation = lookAtOrientation(view.eye, view.lookPoint, {0, 1, 0});
  camera.focusDistance = std::sqrt(dot(view.lookPoint - view.eye, view.lookPoint - view.eye));
  camera.fieldOfView = 1.3;  // horizontal, about 74 degrees
  camera.nearPlane = 0.05;
  camera.farPlane = 50;
  camera.width = 450;  // the viewer's view size
  camera.height = 495;
  return camera;
}

// The scene names its meshes relative to its own folder, which holds them, so
// that it opens from any working folder.
std::vector<SceneRecord> roomRecords() {
  return {
      {"floor.m", 1, {0, 0, 0}, kFloorColour},
      {"walls.m", 1, {0, 0, 0}, kWallColour},
      {"crate.m", 1, {-1.9, 0, -1.9}, {0.72, 0.5, 0.28}},
      // The same crate again, smaller and blue, on top of the first: the
      // viewer reads the mesh once and shares it.
      {"crate.m", 0.5, {-1.85, 0.8, -1.95}, {0.3, 0.5, 0.78}},
      {"pedestal.m", 1, {0.9, 0, -1.5}, {0.66, 0.66, 0.7}},
      {"ball.m", 1, {0.9, 0.7, -1.5}, {0.85, 0.25, 0.12}},
      {"ring.m", 1, {-0.35, 0, -0.2}, {0.2, 0.62, 0.42}},
      {"dodecahedron.m", 1, {-0.6, 0, -1.6}, {0.6, 0.35, 0.75}},
  };
}

// Twelve dots on a circle above the objects, each with an offset line down.
void writeDots(std::ostream& os) {
  const int n = 12;
  os << n << '\n';
  for (int i = 0; i < n; ++i) {
    double a = 2 * kPi * i / n;
    Vec3 p{-0.2 + 1.4 * std::cos(a), 2.0, -1.1 + 1.4 * std::sin(a)};
    double hue = double(i) / n;
    Colour c{0.5 + 0.5 * std::cos(2 * kPi * hue), 0.5 + 0.5 * std::cos(2 * kPi * (hue - 1.0 / 3)),
             0.5 + 0.5 * std::cos(2 * kPi * (hue - 2.0 / 3))};
    os << i + 1 << ' ' << tidy(c.r) << ' ' << tidy(c.g) << ' ' << tidy(c.b) << " 1 " << tidy(p.x) << ' ' << p.y
       << ' ' << tidy(p.z) << " OFFSET 0 -0.3 0 -\n";
  }
}

double fourDecimals(double v) { return tidy(std::round(v * 1e4) / 1e4); }

// A closed cubic B-spline (k = 2) that winds around the room above the
// objects: eight control points, the first three repeated at the end, on
// uniform knots -3, -2, ...
void writeCurve(std::ostream& os) {
  const int k = 2, distinct = 8, points = distinct + k + 1, knots = points + k + 2;
  os.precision(15);
  os << k << ' ' << knots << '\n';
  for (int i = 0; i < knots; ++i) os << i - k - 1 << ' ';
  os << '\n';
  for (int i = 0; i < points; ++i) {
    double a = 2 * kPi * (i % distinct) / distinct;
    double r = i % 2 ? 1.3 : 1.9, y = i % 2 ? 1.2 : 1.7;
    os << fourDecimals(-0.2 + r * std::cos(a)) << ' ' << y << ' ' << fourDecimals(-0.9 + r * std::sin(a)) << '\n';
  }
}

bool writeFile(const std::string& path, const std::function<void(std::ostream&)>& write) {
  std::ofstream os(path, std::ios::binary | std::ios::trunc);
  if (os) write(os);
  os.close();
  if (!os) {
    std::cerr << "Cannot write " << path << '\n';
    return false;
  }
  return true;
}

}  // namespace

// A person standing near the open front, slightly right of the middle, eyes
// 1.65 above the floor, looking at the middle of the objects.
RoomViewpoint roomViewpoint() { return {{1.0, 1.65, 2.3}, {-0.4, 0.45, -1.2}}; }

std::vector<std::string> roomContentFiles() {
  std::vector<std::string> names;
  for (const MeshFile& m : roomMeshes()) names.push_back(m.name);
  for (const char* other : {"floor.tc", "room.sc", "dots.txt", "loop.crv"}) names.push_back(other);
  return names;
}

bool writeRoomContent(const std::string& folder) {
  std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + '/';
  std::vector<MeshFile> meshes = roomMeshes();
  bool ok = true;
  for (const MeshFile& m : meshes)
    ok = writeFile(dir + m.name, [&](std::ostream& os) { writeMeshFile(os, m.mesh); }) && ok;
  ok = writeFile(dir + "floor.tc", [&](std::ostream& os) { writeTextureFile(os, floorTexture(meshes[0].mesh)); }) && ok;
  ok = writeFile(dir + "room.sc", [](std::ostream& os) {
         writeSceneFile(os, {0.22, 0.22, 0.24}, roomLights(), roomCamera(), roomRecords());
       }) && ok;
  ok = writeFile(dir + "dots.txt", writeDots) && ok;
  ok = writeFile(dir + "loop.crv", writeCurve) && ok;
  return ok;
}

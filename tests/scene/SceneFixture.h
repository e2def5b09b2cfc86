#pragma once
// A scene test's working folder: a fresh temporary folder made the current
// one (scene files name their meshes relative to it), with helpers that write
// small mesh, texture and scene files into it.

#include <sstream>
#include <string>

#include "scene/SceneView.h"
#include "tests/io/TempFolder.h"

class SceneFolder : public TempFolder {
 protected:
  // A triangle facing +z, spanning x -1..1 and y -1..1 at height z, moved by
  // (dx, 0, 0).
  static std::string triangle(double z, double dx = 0) {
    std::ostringstream os;
    os << "Vertex 1 " << -1 + dx << " -1 " << z << "\nVertex 2 " << 1 + dx << " -1 " << z << "\nVertex 3 " << dx
       << " 1 " << z << "\nFace 1 1 2 3\n";
    return os.str();
  }
  // A unit square facing +z at z = 0, from (0, 0) to (1, 1).
  static std::string square() {
    return "Vertex 1 0 0 0\nVertex 2 1 0 0\nVertex 3 1 1 0\nVertex 4 0 1 0\nFace 1 1 2 3 4\n";
  }
  // The text before the records of a scene file written by a fresh scene.
  static std::string sceneHeader() {
    SceneView fresh;
    std::ostringstream os;
    fresh.lights.write(os);
    fresh.write(os);
    return os.str();
  }
};

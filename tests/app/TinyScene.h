#pragma once
// A scratch folder holding a small scene: meshes/cube.m (a cube of side 2 at
// the origin) and meshes/room.sc placing it, red, 1.5 to the right. Removed
// with everything in it when the object goes away.

#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

class TinyScene {
 public:
  TinyScene() {
    char pattern[] = "/tmp/meshviewer-test-XXXXXX";
    if (!mkdtemp(pattern)) return;
    folder_ = pattern;
    mkdir((folder_ + "/meshes").c_str(), 0755);
    std::ofstream(folder_ + "/meshes/cube.m", std::ios::binary) << kCube;
    std::ofstream(folder_ + "/meshes/room.sc", std::ios::binary) << kRoom;
  }
  ~TinyScene() {
    if (!folder_.empty()) std::system(("rm -rf '" + folder_ + "'").c_str());
  }
  TinyScene(const TinyScene&) = delete;
  TinyScene& operator=(const TinyScene&) = delete;

  bool ok() const { return !folder_.empty(); }
  const std::string& folder() const { return folder_; }
  std::string path(const std::string& name) const { return folder_ + "/" + name; }

  static constexpr const char* kCube =
      "Vertex 1 -1 -1 -1\nVertex 2 -1 1 -1\nVertex 3 1 1 -1\nVertex 4 1 -1 -1\n"
      "Vertex 5 -1 -1 1\nVertex 6 -1 1 1\nVertex 7 1 1 1\nVertex 8 1 -1 1\n"
      "Face 1 1 4 8 5\nFace 2 4 3 7 8\nFace 3 3 2 6 7\nFace 4 2 1 5 6\n"
      "Face 5 5 8 7 6\nFace 6 1 2 3 4\n";
  // The default lights, the reset camera of the 450 x 495 view, one record.
  static constexpr const char* kRoom =
      "LIGHTS\n"
      "0.2 0.2 0.2  t 3\n"
      "-1 -1 0.5 0.666667 0.666667 -0.333333 d 1 180 1 0 0 t f\n"
      "0.5 0.5 0.5  0 0 0  1 1 -0.5 -0.666667 -0.666667 0.333333 d 1 180 1 0 0 t f\n"
      "0.5 0.5 0.5  0 0 0  1 1.2 1.25 -0.529813 -0.529813 -0.662266 s 1 90 1 0 0 t f\n"
      "0.5 0.5 0.5  0.5 0.5 0.5  LIGHTSEND\n"
      "0 0 5 0 0 0 1 5 1.5708 0.001 1000 t 0 0 450 495 1 0\n"
      "1\n"
      "cube.m\n"
      "1 0 0 1.5   0 1 0 0   0 0 1 0   0 0 0 1   \n"
      "0.9 0.1 0.1  ";

 private:
  std::string folder_;
};

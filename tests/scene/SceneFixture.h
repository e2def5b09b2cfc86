#pragma once
// A scene test's working folder: a fresh temporary folder made the current
// one (scene files name their meshes relative to it), with helpers that write
// small mesh, texture and scene files into it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "scene/SceneView.h"

class SceneFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/scenetestXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    oldDir = cwd;
    ASSERT_EQ(chdir(dir.c_str()), 0);
  }
  void TearDown() override {
    ASSERT_EQ(chdir(oldDir.c_str()), 0);
    std::system(("rm -rf " + dir).c_str());
  }

  static void writeFile(const std::string& name, const std::string& text) {
    std::ofstream os(name, std::ios::binary);
    os << text;
  }
  static std::string readFile(const std::string& name) {
    std::ifstream is(name, std::ios::binary);
    std::ostringstream os;
    os << is.rdbuf();
    return os.str();
  }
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

  std::string dir, oldDir;
};

// meshtool thumbnail as a file manager's thumbnailer runs it: a square PNG of
// the asked size with the mesh or scene framed in it, and nothing written for
// an input it cannot read.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/PngImage.h"

namespace {

std::string scratch(const std::string& what) {
  return "/tmp/meshtool_thumbnail_" + std::to_string(long(getpid())) + "_" + what;
}

// The exit status of meshtool thumbnail ARGS run in folder.
int thumbnail(const std::string& args, const std::string& folder = MESHVIEW_SOURCE_DIR) {
  const std::string cmd = "cd '" + folder + "' && '" + MESHTOOL_PATH + "' thumbnail " + args + " >/dev/null 2>&1";
  const int s = std::system(cmd.c_str());
  return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
}

bool exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// A binary STL of the triangles, each given as its three corners' x y z.
void writeBinaryStl(const std::string& path, const std::vector<std::array<float, 9>>& triangles) {
  std::ofstream os(path, std::ios::binary);
  os << std::string(80, ' ');
  const std::uint32_t count = std::uint32_t(triangles.size());
  os.write(reinterpret_cast<const char*>(&count), 4);
  for (const auto& t : triangles) {
    const float normal[3] = {0, 0, 1};
    const std::uint16_t attributes = 0;
    os.write(reinterpret_cast<const char*>(normal), sizeof normal);
    os.write(reinterpret_cast<const char*>(t.data()), 9 * sizeof(float));
    os.write(reinterpret_cast<const char*>(&attributes), 2);
  }
}

// The box of the pixels that are not background white.
struct Drawn {
  int left, top, right, bottom, count = 0;
};

Drawn drawnBox(const RgbImage& image) {
  Drawn d{image.width, image.height, -1, -1};
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      if (image.isWhite(x, y)) continue;
      ++d.count;
      d.left = std::min(d.left, x);
      d.right = std::max(d.right, x);
      d.top = std::min(d.top, y);
      d.bottom = std::max(d.bottom, y);
    }
  return d;
}

// Every mesh format comes out square, the mesh in the middle, filling much of
// the picture and clear of its edges.
TEST(MeshToolThumbnail, FramesEveryMeshFormatInASquarePicture) {
  const std::string off = scratch("square.off"), stl = scratch("binary.stl"), ply = scratch("tri.ply");
  std::ofstream(off) << "OFF\n4 2 5\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n3 0 1 2\n3 0 2 3\n";
  writeBinaryStl(stl, {{0, 0, 0, 2, 0, 0, 2, 1, 0}, {0, 0, 0, 2, 1, 0, 0, 1, 0}});
  std::ofstream(ply) << "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                        "property float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n"
                        "0 0 0\n5 0 0\n0 5 0\n3 0 1 2\n";
  const std::string data = std::string(MESHVIEW_TESTDATA) + "/meshes/";
  const struct {
    std::string input;
    int side;
  } cases[] = {
      {data + "bunny.m", 128}, {data + "cow.obj", 256}, {off, 64}, {stl, 100}, {ply, 48},
  };
  const std::string png = scratch("out.png");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    ASSERT_EQ(0, thumbnail("-s " + std::to_string(c.side) + " '" + c.input + "' " + png));
    RgbImage image;
    std::string error;
    ASSERT_TRUE(readPng(png, image, error)) << error;
    EXPECT_EQ(c.side, image.width);
    EXPECT_EQ(c.side, image.height);
    const Drawn d = drawnBox(image);
    EXPECT_GT(d.count, c.side * c.side / 20);
    EXPECT_GT(d.left, 0);
    EXPECT_GT(d.top, 0);
    EXPECT_LT(d.right, c.side - 1);
    EXPECT_LT(d.bottom, c.side - 1);
    const int middle = c.side / 2;
    EXPECT_LT(std::abs((d.left + d.right) / 2 - middle), c.side / 8);
    EXPECT_LT(std::abs((d.top + d.bottom) / 2 - middle), c.side / 8);
    std::remove(png.c_str());
  }
  for (const std::string& f : {off, stl, ply}) std::remove(f.c_str());
}

// A scene is drawn from its camera: the room's walls and floor cover most of it.
TEST(MeshToolThumbnail, DrawsAWholeScene) {
  const std::string png = scratch("room.png");
  ASSERT_EQ(0, thumbnail("-s 96 meshes/room.sc " + png));
  RgbImage image;
  std::string error;
  ASSERT_TRUE(readPng(png, image, error)) << error;
  EXPECT_EQ(96, image.width);
  EXPECT_EQ(96, image.height);
  EXPECT_GT(drawnBox(image).count, 96 * 96 / 2);
  std::remove(png.c_str());
}

// An input that cannot be read writes nothing, and an old output stays.
TEST(MeshToolThumbnail, AnUnreadableInputWritesNothing) {
  const std::string empty = scratch("empty.m"), png = scratch("none.png"), old = scratch("old.png");
  std::ofstream(empty).close();
  std::ofstream(old) << "old picture";
  for (const std::string& input : {std::string("/nonexistent/a.ply"), std::string("/tmp"), empty}) {
    SCOPED_TRACE(input);
    EXPECT_EQ(1, thumbnail("-s 64 " + input + " " + png));
    EXPECT_FALSE(exists(png));
    EXPECT_EQ(1, thumbnail("-s 64 " + input + " " + old));
    std::ifstream is(old);
    std::string text;
    std::getline(is, text);
    EXPECT_EQ("old picture", text);
  }
  std::remove(empty.c_str());
  std::remove(old.c_str());
}

TEST(MeshToolThumbnail, ASizeOutOfRangeIsAUsageError) {
  const std::string png = scratch("bad.png");
  const std::string mesh = std::string(MESHVIEW_TESTDATA) + "/meshes/mpi.m";
  for (const char* size : {"-s 0", "-s 8193", "-s 12x12", "-s", "", "--size -3"}) {
    SCOPED_TRACE(size);
    EXPECT_EQ(2, thumbnail(std::string(size) + " " + mesh + " " + png));
    EXPECT_FALSE(exists(png));
  }
}

}  // namespace

// meshtool on a mesh whose ids run from 2^23 - 1 to 2^31 - 2 and on the same
// mesh numbered 1, 2, 3, ...: the same counts, the same pictures and the same
// converted files (but for the ids of .m).

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/LargeIdGrid.h"
#include "tools/PngImage.h"

namespace {

// The process id in the name keeps test processes that run side by side off each other's files.
std::string path(const std::string& what) {
  return "/tmp/meshtool_largeids_" + std::to_string(long(getpid())) + "_" + what;
}

// A file that cannot be opened comes back as an empty string, just like an empty file.
std::string slurp(const std::string& name) {
  std::ifstream is(name, std::ios::binary);
  std::ostringstream s;
  s << is.rdbuf();
  return s.str();
}

// Runs meshtool ARGS; its standard output, and the exit status in status.
std::string meshtool(const std::string& args, int& status) {
  const std::string out = path("out");
  const int s = std::system((std::string(MESHTOOL_PATH) + " " + args + " >" + out + " 2>/dev/null").c_str());
  // If the shell cannot be started or does not exit normally, the status is -1, which no real exit
  // status (0 to 255) equals.
  status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  const std::string text = slurp(out);
  std::remove(out.c_str());
  return text;
}

// Each test starts with four files, small and large ids with and without colours; file() gives the
// same name to the code that writes, reads and deletes them.
class MeshToolLargeIds : public testing::Test {
 protected:
  void SetUp() override {
    for (bool coloured : {false, true})
      for (bool large : {false, true}) std::ofstream(file(large, coloured)) << grid.text(large, coloured);
  }
  void TearDown() override {
    for (bool coloured : {false, true})
      for (bool large : {false, true}) std::remove(file(large, coloured).c_str());
  }
  static std::string file(bool large, bool coloured) {
    return path(std::string(large ? "large" : "small") + (coloured ? "_coloured" : "") + ".m");
  }
  const LargeIdGrid grid{9};
};

TEST_F(MeshToolLargeIds, infoCountsTheSame) {
  for (bool coloured : {false, true}) {
    int smallStatus = -1, largeStatus = -1;
    const std::string small = meshtool("info --validate " + file(false, coloured), smallStatus);
    const std::string large = meshtool("info --validate " + file(true, coloured), largeStatus);
    EXPECT_EQ(0, largeStatus);
    EXPECT_EQ(0, smallStatus);
    // With n = 9 there are 8 x 8 = 64 quads, one kept whole: 2 * 64 - 1 = 127 faces. The edges are
    // 2 * 9 * 8 = 144 grid edges plus 63 diagonals, 207 in all; the rim has 4 * 8 = 32.
    EXPECT_NE(large.find("\nvertices: 81\nfaces: 127\nedges: 207\nboundary edges: 32\n"), std::string::npos) << large;
    EXPECT_NE(large.find("\nvalid: yes\n"), std::string::npos) << large;
    // Compared from the first newline on, so the first lines may differ. Output without a newline
    // makes substr throw, which fails the test.
    EXPECT_EQ(small.substr(small.find('\n')), large.substr(large.find('\n'))) << large;
  }
}

TEST_F(MeshToolLargeIds, rendersTheSamePicture) {
  const struct {
    const char* options;
    bool coloured;
  } cases[] = {{"", false}, {"--edges", false}, {"--flat", false}, {"", true}, {"--no-lighting", true}};
  for (const auto& c : cases) {
    RgbImage pictures[2];
    for (bool large : {false, true}) {
      const std::string png = path(large ? "large.png" : "small.png");
      int status = -1;
      meshtool(std::string("render --size 120x132 ") + c.options + " " + file(large, c.coloured) + " " + png, status);
      EXPECT_EQ(0, status) << c.options;
      std::string error;
      EXPECT_TRUE(readPng(png, pictures[large], error)) << error;
      std::remove(png.c_str());
    }
    // Stops here if a picture was not read or has another size, since the loop below would then
    // look up pixels that are not there.
    ASSERT_EQ(pictures[0].rgb.size(), std::size_t(120 * 132 * 3)) << c.options;
    int drawn = 0;
    for (int y = 0; y < 132; ++y)
      for (int x = 0; x < 120; ++x) drawn += !pictures[0].isWhite(x, y);
    // More than 1584 of the 15840 pixels must be drawn; otherwise two blank pictures would pass as
    // equal.
    EXPECT_GT(drawn, 120 * 132 / 10) << c.options;
    EXPECT_TRUE(pictures[0].rgb == pictures[1].rgb) << c.options << (c.coloured ? ", coloured" : "");
  }
}

TEST_F(MeshToolLargeIds, convertsToTheSameFiles) {
  for (bool coloured : {false, true}) {
    for (const char* format : {".obj", ".ply", ".stl", ".off"}) {
      std::string written[2];
      for (bool large : {false, true}) {
        const std::string out = path(std::string(large ? "large" : "small") + format);
        int status = -1;
        meshtool("convert " + file(large, coloured) + " " + out, status);
        EXPECT_EQ(0, status) << format;
        written[large] = slurp(out);
        std::remove(out.c_str());
      }
      // Two missing outputs would also compare equal, as slurp gives empty text for both.
      EXPECT_FALSE(written[0].empty()) << format;
      EXPECT_TRUE(written[0] == written[1]) << format << (coloured ? ", coloured" : "");
    }
    // .m keeps the ids: converted again, it is the same file.
    const std::string once = path("once.m"), twice = path("twice.m");
    int status = -1;
    meshtool("convert " + file(true, coloured) + " " + once, status);
    EXPECT_EQ(0, status);
    meshtool("convert " + once + " " + twice, status);
    EXPECT_EQ(0, status);
    const std::string m = slurp(once);
    EXPECT_EQ(m, slurp(twice));
    // The last of the 81 vertices and the last of the 127 faces both have id 2^31 - 2; the space
    // after it makes the whole number match.
    EXPECT_NE(m.find("\nVertex 2147483646 "), std::string::npos) << m;
    EXPECT_NE(m.find("\nFace 2147483646 "), std::string::npos) << m;
    std::remove(once.c_str());
    std::remove(twice.c_str());
  }
}

}  // namespace

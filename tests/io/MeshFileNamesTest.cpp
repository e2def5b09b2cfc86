/*
 * Checks how one given name becomes a mesh name and a texture name, both held in fixed-size
 * buffers. A table runs through names with and without an extension, and a second test meets the
 * length limit from both sides.
 */
#include "io/MeshFileNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MeshFileNames, EveryFormOfTheNameGivesTheSameTwoFiles) {
  struct Case {
    const char* name;
    const char* mesh;
    const char* texture;
  } cases[] = {
      {"a/b.m", "a/b.m", "a/b.tc"},
      {"a/b", "a/b.m", "a/b.tc"},
      {"a/b.tc", "a/b.m", "a/b.tc"},
      {"a.m/b", "a.m/b.m", "a.m/b.tc"},
      {"x.bc", "x.m", "x.bc"},  // only the last characters are looked at
      {"a/bunny.obj", "a/bunny.obj", "a/bunny.tc"},
      {"COW.OBJ", "COW.OBJ", "COW.tc"},
      {"a.obj/b", "a.obj/b.m", "a.obj/b.tc"},
      {"", ".m", ".tc"},
  };
  for (const Case& c : cases) {
    MeshFilePair files;
    ASSERT_TRUE(deriveMeshFileNames(c.name, files)) << c.name;
    EXPECT_STREQ(files.mesh, c.mesh) << c.name;
    EXPECT_STREQ(files.texture, c.texture) << c.name;
  }
}

TEST(MeshFileNames, NamesThatDoNotFitTheBuffersAreRefused) {
  MeshFilePair files;
  std::string longest(1020, 'n');  // + ".tc" is 1023 characters, the most a buffer holds
  EXPECT_TRUE(deriveMeshFileNames(longest.c_str(), files));
  EXPECT_EQ(std::string(files.texture), longest + ".tc");
  std::string tooLong(1021, 'n');
  EXPECT_FALSE(deriveMeshFileNames(tooLong.c_str(), files));
  // The mesh name alone would fit with 1021 + 2 = 1023 characters, but the pair is refused as a
  // whole. Both names left by the call before must be cleared too.
  EXPECT_STREQ(files.mesh, "");
  EXPECT_STREQ(files.texture, "");
}

}  // namespace

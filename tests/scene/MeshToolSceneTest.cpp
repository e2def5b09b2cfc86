// meshtool scene as a user runs it: the echoed names, the summary, the
// written scene and the exit status.
#include <sys/wait.h>

#include <string>

#include "tests/scene/SceneFixture.h"

namespace {

class MeshToolScene : public SceneFolder {
 protected:
  // Runs meshtool with args in the test folder; out and err get its streams.
  int meshtool(const std::string& args) {
    int s = std::system((std::string(MESHTOOL_PATH) + " " + args + " >out.txt 2>err.txt").c_str());
    out = readFile("out.txt");
    err = readFile("err.txt");
    return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  }
  std::string out, err;
};

TEST_F(MeshToolScene, SummarisesTheSceneAndWritesItAgain) {
  ASSERT_EQ(mkdir("meshes", 0755), 0);
  writeFile("meshes/cube.m", readFile(MESHVIEW_TESTDATA "/meshes/cube_quad.m"));
  const char* rows = "\n1 0 0 0   0 1 0 0   0 0 1 0   0 0 0 1   \n";
  std::string camera = "0 0 5 0 0 0 1 5 1.5708 0.01 1000 t 0 0 450 495 1 0\n";
  std::string body = std::string("2\nmeshes/cube.m") + rows + "0.5 0.51 0.52  meshes/cube.m" + rows + "1 0 0  ";
  SceneView lightsOnly;
  lightsOnly.lights.lights[1].on = false;
  std::ostringstream lights;
  lightsOnly.lights.write(lights);
  writeFile("in.sc", lights.str() + camera + body);

  EXPECT_EQ(meshtool("scene in.sc out.sc"), 0);
  EXPECT_EQ(out, "meshes/cube.m\nNo texture!\nmeshes/cube.m\n"
                 "lights: 3 (2 on)\ncamera: " + camera +
                 "records: 2\nrecord 0: meshes/cube.m vertices 8 faces 6 shared no\n"
                 "record 1: meshes/cube.m vertices 8 faces 6 shared yes\n");
  EXPECT_EQ(err, "");
  // The focus distance is the one the reading ends with, 5 to the cube.
  EXPECT_EQ(readFile("out.sc"), lights.str() + camera + body);
}

// A scene read in part is not written again: OUT stays as it was.
TEST_F(MeshToolScene, ASceneReadInPartWritesNothing) {
  ASSERT_EQ(mkdir("meshes", 0755), 0);
  writeFile("meshes/cube.m", readFile(MESHVIEW_TESTDATA "/meshes/cube_quad.m"));
  const std::string rows = "\n1 0 0 0   0 1 0 0   0 0 1 0   0 0 0 1   \n";
  const std::string good = "meshes/cube.m" + rows + "1 0 0  ";
  struct Case {
    const char* what;
    std::string text;
    std::string error;
  } cases[] = {
      {"a bad number in record 1 of 3",
       sceneHeader() + "3\n" + good + "meshes/cube.m\n1 0 0 0   0 x 0 0" + rows + "0 0 0  " + good,
       "Scene file in.sc: bad or missing numbers in record 1 (meshes/cube.m)\n"},
      {"garbage", "\x01\x02\x03 garbage", "Scene file in.sc: bad light block\n"},
      {"no count", sceneHeader(), "Scene file in.sc: no record count\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("in.sc", c.text);
    writeFile("out.sc", "old scene");
    EXPECT_EQ(meshtool("scene in.sc out.sc"), 1);
    EXPECT_EQ(err, c.error + "meshtool scene: out.sc not written: in.sc was not read completely\n");
    EXPECT_EQ(readFile("out.sc"), "old scene");
    // Rewritten in place, the file stays whole too.
    EXPECT_EQ(meshtool("scene in.sc in.sc"), 1);
    EXPECT_EQ(readFile("in.sc"), c.text);
  }
}

TEST_F(MeshToolScene, AMissingSceneSaysBadFileAndFails) {
  EXPECT_EQ(meshtool("scene none.sc"), 1);
  EXPECT_EQ(err, "Bad file none.sc\n");
  EXPECT_EQ(out.substr(0, out.find('\n')), "lights: 3 (3 on)");
  EXPECT_NE(out.find("records: 0\n"), std::string::npos);
  EXPECT_EQ(meshtool("scene"), 2);
  EXPECT_EQ(err, "usage: meshtool scene IN.sc [OUT.sc]\n");
}

}  // namespace

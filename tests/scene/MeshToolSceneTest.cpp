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

TEST_F(MeshToolScene, AMissingSceneSaysBadFileAndFails) {
  EXPECT_EQ(meshtool("scene none.sc"), 1);
  EXPECT_EQ(err, "Bad file none.sc\n");
  EXPECT_EQ(out.substr(0, out.find('\n')), "lights: 3 (3 on)");
  EXPECT_NE(out.find("records: 0\n"), std::string::npos);
  EXPECT_EQ(meshtool("scene"), 2);
  EXPECT_EQ(err, "usage: meshtool scene IN.sc [OUT.sc]\n");
}

}  // namespace

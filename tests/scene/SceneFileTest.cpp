// Writing and reading scene files, and what a bad scene file does.
#include <cmath>
#include <string>

#include "gl/HeadlessGL.h"
#include "scene/MeshAppearance.h"
#include "scene/RecordMotion.h"
#include "scene/SceneView.h"
#include "tests/scene/SceneFixture.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

class SceneFile : public SceneFolder {
 protected:
  void SetUp() override {
    SceneFolder::SetUp();
    ASSERT_EQ(mkdir("meshes", 0755), 0);
    writeFile("meshes/tri.m", triangle(0));
    writeFile("meshes/square.m", square());
  }
  // Reads a scene and returns what it printed on standard output; the
  // standard error text goes to errors.
  std::string readScene(SceneView& s, const char* name) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    s.readScene(name);
    errors = testing::internal::GetCapturedStderr();
    return testing::internal::GetCapturedStdout();
  }
  static std::string record(const char* name, const char* rows, const char* colour) {
    return std::string(name) + "\n" + rows + "\n" + colour;
  }
  std::string errors;
};

const char* const kIdentityRows = "1 0 0 0   0 1 0 0   0 0 1 0   0 0 0 1   ";

TEST_F(SceneFile, WritingGivesTheRecordLayoutByteForByte) {
  SceneView s;
  s.readMesh("meshes/tri.m", true);
  s.readMesh("meshes/square.m", true);
  s.records[1].transform = Matrix4::translation(Vector3(1.5, 0, -2));
  s.records[1].color = Rgb(0.1, 0.2, 0.3);
  ASSERT_TRUE(s.writeScene("out.sc"));
  std::string expected = sceneHeader() + "2\n" + record("meshes/tri.m", kIdentityRows, "0.5 0.51 0.52  ") +
                         record("meshes/square.m", "1 0 0 1.5   0 1 0 0   0 0 1 -2   0 0 0 1   ", "0.1 0.2 0.3  ");
  // The camera line carries the scene's own size; compare from the count on.
  std::string written = readFile("out.sc");
  EXPECT_EQ(written.substr(written.find("\n2\n")), expected.substr(expected.find("\n2\n")));
  EXPECT_EQ(written.substr(0, 7), "LIGHTS\n");
}

TEST_F(SceneFile, WriteThenReadKeepsOrderNamesTransformsAndColours) {
  SceneView s;
  s.readMesh("meshes/square.m", true);
  s.readMesh("meshes/tri.m", true);
  s.records[0].transform = Matrix4::translation(Vector3(0.25, 1e-7, 123456));
  s.records[0].transform[5] = 2;
  s.records[1].color = Rgb(1, 0, 0.333333);
  s.lights.setAmbient(Rgb(0.1, 0.1, 0.1));
  s.moveTo(Point3(1, 2, 3));
  ASSERT_TRUE(s.writeScene("round.sc"));

  SceneView back;
  // Each name is echoed; the meshes have no texture files.
  EXPECT_EQ(readScene(back, "round.sc"), "meshes/square.m\nNo texture!\nmeshes/tri.m\nNo texture!\n");
  EXPECT_EQ(errors, "");
  ASSERT_EQ(back.records.num(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_STREQ(back.records[i].name, s.records[i].name);
    EXPECT_EQ(back.records[i].transform, s.records[i].transform) << i;
    EXPECT_EQ(back.records[i].color, s.records[i].color) << i;
  }
  EXPECT_EQ(back.lights.ambient, Rgb(0.1, 0.1, 0.1));
  EXPECT_EQ(back.position(), Point3(1, 2, 3));
  // The focus distance ends at the scene box of the last mesh read, taken
  // before that mesh was placed: the placed square and the unplaced triangle.
  EXPECT_DOUBLE_EQ(back.sceneCentre.z, 123456.0 / 2);
  EXPECT_NEAR(back.focusDistance, length(back.sceneCentre - Point3(1, 2, 3)), 1e-9);
}

TEST_F(SceneFile, ARepeatedNameSharesTheFirstRecordAndLeavesItsNormalsInMeshCoordinates) {
  // Both records turn the mesh a quarter turn about x; the normals keep
  // facing +z, the drawing turns them with the points.
  const char* quarter = "1 0 0 0  0 0 1 0  0 -1 0 0  0 0 0 1";
  writeFile("twice.sc", sceneHeader() + "3\n" + record("meshes/tri.m", quarter, "1 0 0  ") +
                            record("meshes/square.m", "1 0 0 5  0 1 0 0  0 0 1 0  0 0 0 1", "0 1 0  ") +
                            record("meshes/tri.m", "1 0 0 0  0 0 1 0  0 -1 0 50  0 0 0 1", "0 0 1"));
  SceneView s;
  EXPECT_EQ(readScene(s, "twice.sc"), "meshes/tri.m\nNo texture!\nmeshes/square.m\nNo texture!\nmeshes/tri.m\n");
  ASSERT_EQ(s.records.num(), 3);
  EXPECT_TRUE(s.records[2].shared);
  EXPECT_FALSE(s.records[0].shared);
  EXPECT_EQ(s.records[2].mesh, s.records[0].mesh);
  EXPECT_EQ(s.records[2].appearance, s.records[0].appearance);
  EXPECT_EQ(s.records[2].color, Rgb(0, 0, 1));
  for (Vertex* v : s.records[0].mesh->vertices()) EXPECT_EQ(v->normal, Vector3(0, 0, 1));
  EXPECT_EQ(s.records[0].appearance->lighting, true);
  EXPECT_EQ(s.records[0].appearance->blend, false);
  // The scene box is the one measured when square.m was read: the placed first
  // record and the still unplaced square. The shared record adds nothing.
  Box3 box;
  widenByPlacedBox(s.records[0].transform, s.records[0].bboxCentre, s.records[0].bboxExtent, box);
  widenByPlacedBox(Matrix4::identity(), s.records[1].bboxCentre, s.records[1].bboxExtent, box);
  EXPECT_EQ(s.sceneCentre, (box.lo + box.hi) / 2);
  EXPECT_EQ(s.sceneExtent, box.hi - (box.lo + box.hi) / 2);
  s.clear();  // the shared mesh is deleted once (the sanitizers would tell)
}

TEST_F(SceneFile, ACountOfZeroStillReadsTheLightsAndTheCamera) {
  SceneView source;
  source.lights.lights[0].on = false;
  source.moveTo(Point3(0, 0, 9));
  ASSERT_TRUE(source.writeScene("empty.sc"));
  EXPECT_EQ(readFile("empty.sc").substr(readFile("empty.sc").size() - 3), "\n0\n");

  SceneView s;
  s.readMesh("meshes/tri.m", true);  // replaced by the empty scene
  ASSERT_EQ(s.currentIndex, 0);
  EXPECT_EQ(readScene(s, "empty.sc"), "");
  EXPECT_EQ(errors, "");
  EXPECT_EQ(s.records.num(), 0);
  EXPECT_EQ(s.currentIndex, -1);  // nothing left to be current
  EXPECT_EQ(s.pickedFace, nullptr);
  EXPECT_EQ(s.lights.countOn(), 2);
  EXPECT_EQ(s.position(), Point3(0, 0, 9));
}

TEST_F(SceneFile, TheMissingDefaultSceneLeavesTheNewSceneWithASensibleFocus) {
  SceneView s;
  EXPECT_EQ(readScene(s, "./meshes/room.sc"), "");
  EXPECT_EQ(errors, "Bad file ./meshes/room.sc\n");
  EXPECT_EQ(s.records.num(), 0);
  EXPECT_EQ(s.lights.count(), 3);
  // The box before any mesh is the unit box at the origin.
  EXPECT_EQ(s.sceneCentre, Point3(0, 0, 0));
  EXPECT_EQ(s.sceneExtent, Vector3(1, 1, 1));
  EXPECT_DOUBLE_EQ(s.focusDistance, 5);
}

// Names with blanks, quotes, backslashes and bytes beyond ASCII are written so
// that they read back; a plain name is written as it is.
TEST_F(SceneFile, AnyNameWithoutALineEndReadsBack) {
  const std::string names[] = {"my mesh.m", "tab\there.m", "caf\xc3\xa9.m", "\"quoted\\.m", "plain.m"};
  SceneView s;
  for (const std::string& name : names) {
    writeFile(name.c_str(), triangle(0));
    s.readMesh(name.c_str(), true);
  }
  ASSERT_TRUE(s.writeScene("names.sc"));
  const std::string written = readFile("names.sc");
  EXPECT_NE(written.find("\"my mesh.m\"\n"), std::string::npos) << written;
  EXPECT_NE(written.find("\"\\\"quoted\\\\.m\"\n"), std::string::npos) << written;
  EXPECT_NE(written.find("plain.m\n"), std::string::npos) << written;
  SceneView back;
  readScene(back, "names.sc");
  EXPECT_EQ(errors, "");
  ASSERT_EQ(back.records.num(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(std::string(back.records[i].name), names[i]);
    EXPECT_EQ(back.records[i].mesh->numFaces(), 1) << names[i];
  }
}

TEST_F(SceneFile, ANameWithALineEndIsRefusedAndNothingIsWritten) {
  writeFile("keep.sc", "old scene");
  SceneView s;
  s.readMesh("meshes/tri.m", true);
  writeFile("two\nlines.m", triangle(0));
  s.readMesh("two\nlines.m", true);
  testing::internal::CaptureStderr();
  std::string error;
  EXPECT_FALSE(s.writeScene("keep.sc", &error));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Cannot write keep.sc: the name of record 1 (\"two\\nlines.m\") contains a line end\n");
  EXPECT_EQ(error, "the name of record 1 (\"two\\nlines.m\") contains a line end");
  EXPECT_EQ(readFile("keep.sc"), "old scene");
}

// A scene names its meshes from its own folder, so it reads the same from any
// working folder, through a link to its folder and through a link to itself;
// a record whose mesh is missing keeps its line when written again.
TEST_F(SceneFile, AScenesMeshesAreFoundFromAnyFolder) {
  ASSERT_EQ(mkdir("scenes", 0755), 0);
  ASSERT_EQ(mkdir("scenes/deep", 0755), 0);
  ASSERT_EQ(mkdir("elsewhere", 0755), 0);
  SceneView s;
  s.readMesh("meshes/tri.m", true);
  s.readMesh((dir + "/meshes/square.m").c_str(), true);
  writeFile("gone.m", triangle(0));
  s.readMesh("gone.m", true);
  ASSERT_TRUE(s.writeScene("scenes/deep/s.sc"));
  const std::string written = readFile("scenes/deep/s.sc");
  EXPECT_NE(written.find("../../meshes/tri.m\n"), std::string::npos) << written;
  EXPECT_NE(written.find("../../meshes/square.m\n"), std::string::npos) << written;
  std::remove("gone.m");
  ASSERT_EQ(symlink((dir + "/scenes/deep").c_str(), "elsewhere/folder-link"), 0);
  ASSERT_EQ(symlink((dir + "/scenes/deep/s.sc").c_str(), "elsewhere/scene-link.sc"), 0);
  ASSERT_EQ(chdir("elsewhere"), 0);
  for (const std::string& name : {dir + "/scenes/deep/s.sc", std::string("folder-link/s.sc"),
                                 std::string("scene-link.sc")}) {
    SceneView back;
    readScene(back, name.c_str());
    ASSERT_EQ(back.records.num(), 3) << name;
    EXPECT_EQ(back.records[0].mesh->numVertices(), 3) << name;
    EXPECT_EQ(back.records[1].mesh->numVertices(), 4) << name;
    EXPECT_EQ(back.records[2].mesh->numVertices(), 0) << name;
    EXPECT_NE(errors.find("cannot read mesh"), std::string::npos) << name << ": " << errors;
  }
  SceneView again;
  readScene(again, (dir + "/scenes/deep/s.sc").c_str());
  ASSERT_TRUE(again.writeScene((dir + "/scenes/again.sc").c_str()));
  const std::string rewritten = readFile((dir + "/scenes/again.sc").c_str());
  EXPECT_NE(rewritten.find("../meshes/tri.m\n"), std::string::npos) << rewritten;
  EXPECT_NE(rewritten.find("../gone.m\n"), std::string::npos) << rewritten;
  ASSERT_EQ(chdir(dir.c_str()), 0);
}

TEST_F(SceneFile, AFileThatCannotBeWrittenSaysWhy) {
  SceneView s;
  s.readMesh("meshes/tri.m", true);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(s.writeScene("no/such/folder.sc"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot write no/such/folder.sc: No such file or directory\n");
}

// Bad scene files: each keeps the records read completely before the fault
// and says in one line what was wrong.
TEST_F(SceneFile, BadScenesKeepTheCompleteRecordsAndSayWhatWasWrong) {
  const std::string good = record("meshes/tri.m", kIdentityRows, "1 0 0  ");
  struct Case {
    const char* what;
    std::string body;
    int records;
    std::string message;
  } cases[] = {
      {"negative count", "-3\n" + good, 0, "Scene file bad.sc: bad record count -3\n"},
      {"huge count", "2147483647\n" + good, 1, "Scene file bad.sc: it ends before record 1\n"},
      {"name too long", "2\n" + good + std::string(5000, 'n') + "\n" + kIdentityRows + "\n0 0 0", 1,
       "Scene file bad.sc: the name of record 1 is longer than 1018 characters\n"},
      {"broken number", "2\n" + good + "meshes/square.m\n1 0 x 0", 1,
       "Scene file bad.sc: bad or missing numbers in record 1 (meshes/square.m)\n"},
      {"cut short", "2\n" + good + "meshes/square.m\n1 0 0 0 0 1", 1,
       "Scene file bad.sc: bad or missing numbers in record 1 (meshes/square.m)\n"},
      {"missing mesh file", "2\n" + good + record("meshes/none.m", kIdentityRows, "0 0 1"), 2,
       "Bad file ./meshes/none.m\n"
       "Scene file bad.sc: cannot read mesh ./meshes/none.m: No such file or directory\n"},
      {"mesh name is a folder", "2\n" + good + record("meshes/folder.m", kIdentityRows, "0 0 1"), 2,
       "Bad file ./meshes/folder.m\nScene file bad.sc: cannot read mesh ./meshes/folder.m: it is a folder\n"},
      {"no count", "", 0, "Scene file bad.sc: no record count\n"},
  };
  ASSERT_EQ(mkdir("meshes/folder.m", 0755), 0);
  for (const Case& c : cases) {
    writeFile("bad.sc", sceneHeader() + c.body);
    SceneView s;
    readScene(s, "bad.sc");
    EXPECT_EQ(s.records.num(), c.records) << c.what;
    EXPECT_EQ(errors, c.message) << c.what;
    EXPECT_EQ(s.currentIndex, c.records - 1) << c.what;
    if (c.records > 0) {
      EXPECT_STREQ(s.records[0].name, "meshes/tri.m") << c.what;
      EXPECT_EQ(s.records[0].color, Rgb(1, 0, 0)) << c.what;
    }
  }
}

// A file that is no scene (it cannot be opened, or its light block or camera
// line cannot be read) leaves the scene exactly as it was.
TEST_F(SceneFile, AFileThatIsNoSceneLeavesTheSceneAsItWas) {
  std::ostringstream lights;
  SceneView().lights.write(lights);
  ASSERT_EQ(mkdir("folder.sc", 0755), 0);
  ASSERT_EQ(symlink("/dev/zero", "zero.sc"), 0);
  struct Case {
    const char* name;
    std::string text;  // written unless empty
    std::string error;
    std::string reason;
  } cases[] = {
      {"missing.sc", "", "Bad file missing.sc\n", "No such file or directory"},
      {"folder.sc", "", "Bad file folder.sc\n", "it is a folder"},
      {"zero.sc", "", "Bad file zero.sc\n", "it is a device"},
      {"garbage.sc", "\x7f" "ELF garbage\n", "Scene file garbage.sc: bad light block\n", "bad light block"},
      {"lights.sc", "LIGHTS\n0.2 0.2 0.2 t x\n1\nmeshes/tri.m\n", "Scene file lights.sc: bad light block\n",
       "bad light block"},
      {"camera.sc", lights.str() + "0 0 5 0 0 0 1 5 x\n1\nmeshes/tri.m\n",
       "Scene file camera.sc: bad camera line\n", "bad camera line"},
  };
  SceneView s;
  s.readMesh("meshes/tri.m", true);
  s.lights.lights[0].on = false;
  s.moveTo(Point3(1, 2, 9));
  const ViewerMesh* mesh = s.records[0].mesh;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.text.empty()) writeFile(c.name, c.text);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const ReadResult result = s.readScene(c.name);
    errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(errors, c.error);
    EXPECT_FALSE(result.usable);
    EXPECT_EQ(result.reason, c.reason);
    ASSERT_EQ(s.records.num(), 1);
    EXPECT_EQ(s.records[0].mesh, mesh);
    EXPECT_EQ(s.currentIndex, 0);
    EXPECT_EQ(s.lights.count(), 3);
    EXPECT_EQ(s.lights.countOn(), 2);
    EXPECT_EQ(s.position(), Point3(1, 2, 9));
  }
}

// A mesh chosen in the file chooser is stored under its absolute name, which
// a scene file gives back as it is.
TEST_F(SceneFile, AMeshReadByAbsoluteNameReadsBackFromTheSceneFile) {
  const std::string absolute = dir + "/meshes/square.m";
  SceneView s;
  ASSERT_TRUE(s.readMesh(absolute.c_str(), true).usable);
  s.readMesh("meshes/tri.m", true);
  ASSERT_TRUE(s.writeScene("abs.sc"));
  SceneView back;
  // Written relative to the scene's folder, which holds it.
  EXPECT_EQ(readScene(back, "abs.sc"), "meshes/square.m\nNo texture!\nmeshes/tri.m\nNo texture!\n");
  EXPECT_EQ(errors, "");
  ASSERT_EQ(back.records.num(), 2);
  EXPECT_EQ(std::string(back.records[0].name), "meshes/square.m");
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(back.records[i].mesh->numVertices(), s.records[i].mesh->numVertices()) << i;
    EXPECT_EQ(back.records[i].mesh->numFaces(), s.records[i].mesh->numFaces()) << i;
  }
}

}  // namespace

namespace {

// The repository's default scene, read from the repository root as the
// viewer reads it on its first draw.
TEST(DefaultScene, ReadsEveryRecordWithTheRepeatedCrateShared) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(MESHVIEW_SOURCE_DIR), 0);
  HeadlessGL gl(8, 8);  // the floor's texture is uploaded
  ASSERT_TRUE(gl.ok()) << gl.error();
  SceneView s;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  s.readScene("./meshes/room.sc");
  std::string out = testing::internal::GetCapturedStdout(), err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_EQ(err, "");
  EXPECT_EQ(out.substr(0, out.find('\n')), "floor.m");
  ASSERT_EQ(s.records.num(), 8);
  EXPECT_TRUE(s.records[3].shared);
  EXPECT_EQ(s.records[3].mesh, s.records[2].mesh);
  EXPECT_EQ(s.records[0].appearance->textureCount(), 1);
  EXPECT_TRUE(s.records[0].appearance->fitsMesh());
  EXPECT_EQ(s.records[3].transform[0], 0.5);
  EXPECT_EQ(s.records[7].color, Rgb(0.6, 0.35, 0.75));
  EXPECT_EQ(s.currentIndex, 7);
}

}  // namespace

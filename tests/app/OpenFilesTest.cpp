// Reading the files of the command line and of a drop into the real view: the
// order, scenes among meshes, a file that cannot be read among good ones, the
// framing of what was read (the camera outside its box), a drop's paste event
// with escaped names, and the wheel's zoom.

#include <FL/Fl.H>
#include <FL/Fl_Slider.H>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SharedUI.h"
#include "TinyScene.h"
#include "scene/CameraSteps.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

// An axis-aligned cube of the given side with its low corner at `low`.
std::string cubeText(double side, const Point3& low) {
  std::ostringstream os;
  for (int i = 0; i < 8; ++i)
    os << "Vertex " << i + 1 << ' ' << low.x + side * (i & 1) << ' ' << low.y + side * ((i >> 1) & 1) << ' '
       << low.z + side * ((i >> 2) & 1) << '\n';
  os << "Face 1 1 3 4 2\nFace 2 5 6 8 7\nFace 3 1 2 6 5\nFace 4 3 7 8 4\nFace 5 1 5 7 3\nFace 6 2 4 8 6\n";
  return os.str();
}

class OpenFiles : public ViewerFixture {
 protected:
  void SetUp() override {
    ViewerFixture::SetUp();
    ASSERT_TRUE(folder.ok());
  }
  void TearDown() override { Fl::e_text = savedText; }

  std::string write(const std::string& name, const std::string& text) {
    const std::string path = folder.path(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // The eye is outside the box lo..hi and looks at its centre.
  void expectFramedFromOutside(const Point3& lo, const Point3& hi) {
    const SceneView& s = viewer->scene;
    const Point3 eye = s.position();
    const bool inside = eye.x > lo.x && eye.x < hi.x && eye.y > lo.y && eye.y < hi.y && eye.z > lo.z && eye.z < hi.z;
    EXPECT_FALSE(inside) << "eye " << eye.x << " " << eye.y << " " << eye.z;
    const Point3 centre = lo + (hi - lo) / 2;
    const Vector3 toCentre = normalize(centre - eye);
    EXPECT_GT(dot(toCentre, s.viewDirection()), 0.999) << "the box centre is straight ahead";
    EXPECT_NEAR(s.focusDistance, length(centre - eye), 1e-9);
  }

  TinyScene folder;
  char* savedText = Fl::e_text;
};

TEST_F(OpenFiles, MeshesAndScenesAreReadInOrderAndTheCameraFramesThemAll) {
  // The view starts inside this large cube.
  const std::string big = write("big.m", cubeText(40, Point3(-20, -20, -20)));
  const std::string small = write("small.ply",
                                  "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                                  "property float z\nelement face 1\nproperty list uchar int vertex_indices\n"
                                  "end_header\n30 0 0\n31 0 0\n30 1 0\n3 0 1 2\n");
  testing::internal::CaptureStderr();
  viewer->readFiles({big, folder.path("missing.m"), small});
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("Bad file " + folder.path("missing.m")), std::string::npos) << said;
  ASSERT_EQ(viewer->scene.records.num(), 2) << "the missing file adds no record";
  EXPECT_EQ(viewer->scene.records[0].name, big);
  EXPECT_EQ(viewer->scene.records[1].name, small);
  EXPECT_EQ(viewer->scene.records[1].mesh->numFaces(), 1);
  // The failure stays in the title after the good file read after it.
  EXPECT_EQ(std::string(viewer->top_window()->label()),
            "Mesh viewer - cannot read " + folder.path("missing.m") + ": No such file or directory");
  // The box of both meshes.
  expectFramedFromOutside(Point3(-20, -20, -20), Point3(31, 20, 20));
  EXPECT_NEAR(keyTranslationStep, (51.0 + 40 + 40) / 30, 1e-9);
  EXPECT_NEAR(viewer->dotSize, 0.05 * (51.0 + 40 + 40) / 3, 1e-9);
  EXPECT_TRUE(redrawAsked());

  // A scene replaces what was read before it; a mesh after it is added. The
  // scene names its mesh relative to its own folder.
  char here[4096];
  ASSERT_TRUE(getcwd(here, sizeof here));
  ASSERT_EQ(chdir(folder.folder().c_str()), 0);
  testing::internal::CaptureStdout();
  viewer->readFiles({"meshes/room.sc", big});
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(chdir(here), 0);
  ASSERT_EQ(viewer->scene.records.num(), 2);
  EXPECT_STREQ(viewer->scene.records[0].name, "cube.m");
  EXPECT_EQ(viewer->scene.records[1].name, big);
  EXPECT_FALSE(viewer->flags.perVertexColor) << "as after Read scene";
  expectFramedFromOutside(Point3(-20, -20, -20), Point3(20, 20, 20));
}

TEST_F(OpenFiles, ADropOfTwoFilesReadsBothAndFramesOnlyTheNewRecords) {
  readCube();  // a record that is not framed
  const std::string first = write("my mesh.m", cubeText(2, Point3(100, 0, 0)));
  const std::string second = write("100%.m", cubeText(2, Point3(104, 0, 0)));
  const std::string uris =
      "file://" + folder.folder() + "/my%20mesh.m\r\nfile://" + folder.folder() + "/100%25.m\r\n";
  for (int event : {FL_DND_ENTER, FL_DND_DRAG, FL_DND_RELEASE}) EXPECT_EQ(mouse(event, 200, 200), 1) << event;
  Fl::e_text = const_cast<char*>(uris.c_str());
  Fl::e_length = int(uris.size());
  EXPECT_EQ(viewer->handle(FL_PASTE), 1);
  ASSERT_EQ(viewer->scene.records.num(), 3);
  EXPECT_EQ(viewer->scene.records[1].name, first);
  EXPECT_EQ(viewer->scene.records[2].name, second);
  EXPECT_EQ(viewer->scene.records[2].mesh->numVertices(), 8);
  expectFramedFromOutside(Point3(100, 0, 0), Point3(106, 2, 2));
}

// The wheel moves the "Zoom" slider, a tenth of the field of view per notch
// but one slider step at most, and the slider shows the field of view
// whichever control changed it.
TEST_F(OpenFiles, TheWheelMovesTheZoomSliderWithinItsRange) {
  const double pi = kPi, start = viewer->scene.fieldOfView;
  const Point3 eye = viewer->scene.position();
  Fl_Valuator* slider = ui->zoomSlider;
  auto wheel = [&](int dy) {
    Fl::e_dy = dy;
    Fl::e_dx = 0;
    return mouse(FL_MOUSEWHEEL, 100, 100);
  };
  auto sliderShowsTheView = [&] { return std::fabs((pi - slider->value() * pi) - viewer->scene.fieldOfView) < 1e-9; };
  EXPECT_EQ(wheel(-1), 1);
  EXPECT_NEAR(viewer->scene.fieldOfView, start - 0.01 * pi, 1e-12) << "a step up zooms in, by one slider step";
  EXPECT_TRUE(sliderShowsTheView());
  EXPECT_TRUE(redrawAsked());
  EXPECT_EQ(wheel(2), 1);
  EXPECT_NEAR(viewer->scene.fieldOfView, start + 0.01 * pi, 1e-12);
  // Narrow views change by a tenth, less than a step.
  viewer->scene.setFieldOfView(0.1);
  wheel(1);
  EXPECT_NEAR(viewer->scene.fieldOfView, 0.11, 1e-12);
  EXPECT_TRUE(sliderShowsTheView());
  // The ends of the slider's range, as the camera takes them.
  Camera narrowest, widest;
  narrowest.setFieldOfView(pi - 0.999 * pi);
  widest.setFieldOfView(pi - 0.0001 * pi);
  for (int i = 0; i < 400; ++i) wheel(-1);
  EXPECT_NEAR(viewer->scene.fieldOfView, narrowest.fieldOfView, 1e-12);
  for (int i = 0; i < 400; ++i) wheel(3);
  EXPECT_NEAR(viewer->scene.fieldOfView, widest.fieldOfView, 1e-12);
  EXPECT_GE(slider->value(), slider->minimum());
  const Point3 after = viewer->scene.position();
  EXPECT_EQ(after.x, eye.x);
  EXPECT_EQ(after.y, eye.y);
  EXPECT_EQ(after.z, eye.z);
  drawNow();
  const double fov = viewer->scene.fieldOfView;
  EXPECT_EQ(wheel(0), 0) << "a sideways scroll is left to others";
  EXPECT_EQ(viewer->scene.fieldOfView, fov);

  // A key zooms: the next frame shows it on the slider, and the slider's
  // first touch goes on from there.
  viewer->scene.setFieldOfView(1.0);
  shortcut('n');
  drawNow();
  EXPECT_TRUE(sliderShowsTheView());
  const double shown = slider->value();
  slider->value(shown + 0.01);
  slider->do_callback();
  EXPECT_NEAR(viewer->scene.fieldOfView, 1.0 / 1.1 - 0.01 * pi, 1e-9);
}

// A scene named alone keeps the camera it was written with, as "Read scene"
// does; meshes named after it are framed, the scene's camera left for them.
TEST_F(OpenFiles, AScenesCameraIsKeptAndOnlyMeshesAfterItAreFramed) {
  readCube();
  testing::internal::CaptureStdout();
  viewer->readFiles({folder.path("meshes/room.sc")});
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(viewer->scene.position(), Point3(0, 0, 5));
  EXPECT_EQ(viewer->scene.farPlane, 1000);
  const std::string far = write("far.m", cubeText(2, Point3(100, 0, 0)));
  testing::internal::CaptureStdout();
  viewer->readFiles({folder.path("meshes/room.sc"), far});
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(viewer->scene.records.num(), 2);
  expectFramedFromOutside(Point3(100, 0, 0), Point3(102, 2, 2));
}

TEST_F(OpenFiles, AMeshReadInPartIsShownAndTheTitleSaysWhy) {
  Fl_Window* top = viewer->top_window();
  const std::string cut = write("cut.m", "Vertex 1 0 0 0\nVertex 2 1 0 0\nVertex 3 0 1 0\nFace 1 1 2 3\nVertex 4 1 ");
  testing::internal::CaptureStderr();
  viewer->readMesh(cut.c_str(), true);
  EXPECT_NE(testing::internal::GetCapturedStderr().find(cut + ": read in part: line 5 cannot be read"),
            std::string::npos);
  EXPECT_STREQ(top->label(), "Mesh viewer - cut.m (read in part: line 5 cannot be read)");
  ASSERT_GE(viewer->scene.records.num(), 1);
  EXPECT_EQ(viewer->scene.records.last().mesh->numFaces(), 1);
  readCube();
  EXPECT_STREQ(top->label(), "Mesh viewer - cube_quad.m");
}

TEST_F(OpenFiles, TheTitleNamesTheSceneOrTheLastMeshRead) {
  Fl_Window* top = viewer->top_window();
  readCube();
  EXPECT_STREQ(top->label(), "Mesh viewer - cube_quad.m");
  testing::internal::CaptureStdout();
  viewer->readFiles({folder.path("meshes/room.sc")});
  testing::internal::GetCapturedStdout();
  EXPECT_STREQ(top->label(), "Mesh viewer - room.sc");
  viewer->readMesh(folder.path("meshes/cube.m").c_str(), true);
  EXPECT_STREQ(top->label(), "Mesh viewer - cube.m");
}

// What the title and the view said each time the toolkit handled events
// during a read.
std::vector<std::string> titlesSeen;
std::vector<int> percentsSeen;
ViewerWindow* watched = nullptr;
void noteTitle(void*) {
  titlesSeen.push_back(watched->top_window()->label());
  percentsSeen.push_back(watched->reading.percent());
}

TEST_F(OpenFiles, ALongMeshReadShowsItsProgressInTheTitleAndAShortOneDoesNot) {
  std::string text;
  for (int i = 1; i <= 300000; ++i) text += "Vertex " + std::to_string(i) + " " + std::to_string(i % 97) + " 0 1\n";
  const std::string big = write("long.m", text);
  const std::string small = write("short.m", text.substr(0, text.find('\n', text.size() / 6) + 1));  // 50 000 lines
  watched = viewer;
  titlesSeen.clear();
  percentsSeen.clear();
  Fl::add_check(noteTitle);
  viewer->readMesh(small.c_str(), true);
  EXPECT_TRUE(titlesSeen.empty()) << titlesSeen.front();
  viewer->readMesh(big.c_str(), true);
  Fl::remove_check(noteTitle);
  ASSERT_GE(percentsSeen.size(), 3u) << "a few reports";
  for (std::size_t i = 0; i < percentsSeen.size(); ++i) {
    EXPECT_EQ(titlesSeen[i], "Mesh viewer - short.m - reading long.m: " + std::to_string(percentsSeen[i]) + "%");
    if (i > 0) {
      EXPECT_GT(percentsSeen[i], percentsSeen[i - 1]);
    }
  }
  EXPECT_LE(percentsSeen.front(), 33);
  EXPECT_EQ(viewer->reading.percent(), -1);
  EXPECT_STREQ(viewer->top_window()->label(), "Mesh viewer - long.m");
  EXPECT_EQ(viewer->scene.records.last().mesh->numVertices(), 300000);
}

}  // namespace

// Ten thousand random but plausible user actions on the real main window with
// a small scene: presses, drags and releases over the view, the meshes and the
// DUro, pointer moves, the key commands with and without Shift and Ctrl, the
// View menu items, and the camera and dot-size controls with random values,
// with the view drawn now and then under the flags of the moment (shadows
// included). After every action the camera and the DUro's saved camera must be
// finite and the scene's records intact, and no draw may leave an OpenGL error.

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Dial.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Slider.H>
#include <FL/Fl_Valuator.H>
#include <FL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "SharedUI.h"
#include "TinyScene.h"
#include "app/MainMenu.h"
#include "app/MenuCommands.h"
#include "gl/MeshDrawing.h"
#include "scene/MeshAppearance.h"
#include "io/MeshImport.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

// The pattern of the question decides the file handed back by the chooser.
std::string eventsFolder;
std::mt19937* chooserRandom = nullptr;

char* testFileChooser(const char*, const char* pattern, const char*, int) {
  static char answer[1024];
  if (!chooserRandom || (*chooserRandom)() % 2 == 0) return nullptr;  // cancelled
  const std::string p = pattern;
  const char* file = p == meshFilePattern() ? "meshes/quad.m" : p == "*.txt" ? "dots.txt" : nullptr;
  if (!file) return nullptr;
  std::snprintf(answer, sizeof answer, "%s/%s", eventsFolder.c_str(), file);
  return answer;
}

// A textured unit square of two triangles, one corner half transparent, with a
// 4 x 4 RGB texture: it exercises textures, mip maps, blending and the
// textured shadow pass.
const char* const kQuad =
    "Vertex 1 0 0 0\nVertex 2 1 0 0\nVertex 3 1 1 0\nVertex 4 0 1 0\nFace 1 1 2 3\nFace 2 1 3 4\n";
std::string quadTexture() {
  std::string tc = "1 s\n3 0 0 0 1  1 0 1  1 1 1\n3 0 0 0 0.5  1 1 1  0 1 1\n1\n4 4 3\n";
  for (int i = 0; i < 48; ++i) tc += char(i * 5);
  return tc;
}
// The tiny scene's lights, camera and red cube, and the textured square beside it.
std::string eventsScene() {
  std::string scene = TinyScene::kRoom;
  const std::string oneRecord = "\n1\ncube.m\n";
  scene.replace(scene.find(oneRecord), oneRecord.size(), "\n2\ncube.m\n");
  return scene + "quad.m\n1 0 0 -2   0 1 0 -0.5   0 0 1 0   0 0 0 1   \n0.2 0.7 0.3  ";
}

bool finite(double d) { return std::isfinite(d); }
bool finite(const Matrix4& m) {
  for (double d : m.m)
    if (!finite(d)) return false;
  return true;
}
bool finite(const Point3& p) { return finite(p.x) && finite(p.y) && finite(p.z); }

// The first member of the camera that is not finite, or empty.
std::string nonFiniteMember(const Camera& c) {
  const struct {
    const char* name;
    const Matrix4& m;
  } matrices[] = {
      {"T", c.translation},
      {"R", c.rotation},
      {"S", c.scale},
      {"P", c.projection},
      {"T inverse", c.inverseTranslation},
      {"R inverse", c.inverseRotation},
      {"S inverse", c.inverseScale},
      {"N", c.normalizing},
      {"N inverse", c.inverseNormalizing},
      {"C", c.complete},
  };
  for (const auto& m : matrices)
    if (!finite(m.m)) return m.name;
  const struct {
    const char* name;
    double value;
  } scalars[] = {{"near", c.nearPlane},
                 {"far", c.farPlane},
                 {"field of view", c.fieldOfView},
                 {"x scale", c.xScale},
                 {"skew", c.skew},
                 {"shift", c.shift.x + c.shift.y},
                 {"focus distance", c.focusDistance},
                 {"orientation", c.orientation.x + c.orientation.y + c.orientation.z + c.orientation.w}};
  for (const auto& s : scalars)
    if (!finite(s.value)) return s.name;
  if (!finite(c.focusPoint)) return "focus point";
  return "";
}

class RandomEvents : public ViewerFixture {
 protected:
  static constexpr int kEvents = 10000;
  // A draw every this many actions keeps the sanitizer build quick.
  static constexpr int kDrawEvery = 10;

  void SetUp() override {
    ViewerFixture::SetUp();
    ASSERT_TRUE(folder.ok());
    const std::string meshes = folder.path("meshes/");
    std::ofstream(meshes + "quad.m", std::ios::binary) << kQuad;
    std::ofstream(meshes + "quad.tc", std::ios::binary) << quadTexture();
    std::ofstream(meshes + "events.sc", std::ios::binary) << eventsScene();
    std::ofstream(folder.path("dots.txt"), std::ios::binary) << "-2 5 1 2 3 6 4 5 6\n0 0 0 1 0 0\n";
    std::ofstream(folder.path("loop.crv"), std::ios::binary)
        << "3 12\n0 1 2 3 4 5 6 7 8 9 10 11\n0 0 0 1 1 1 2 2 2 3 3 3 4 4 4 5 5 5 6 6 6\n";
    eventsFolder = folder.folder();
    chooserRandom = &random;
    realChooser = chooseFile;
    chooseFile = testFileChooser;

    menuBar = static_cast<Fl_Menu_Bar*>(ui->window->child(0));
    for (int i = 0; i < kMenuItems; ++i) savedMenuFlags[i] = mainMenu[i].flags;
    for (const Fl_Menu_Item* item = menuBar->find_item("View"); item && item->label(); ++item) {
      if (item->callback() && !(item->flags & FL_SUBMENU)) viewItems.push_back(item);
    }
    savedFlatShading = meshDrawOptions.flatShading;
    savedControls.save(*ui);
    for (Fl_Widget* w : savedControls.controls()) {
      if (auto* v = dynamic_cast<Fl_Valuator*>(w)) valuators.push_back(v);
      if (auto* b = dynamic_cast<Fl_Button*>(w)) buttons.push_back(b);
    }
    // Scene names in the file are relative to the working directory.
    ASSERT_NE(getcwd(savedDirectory, sizeof savedDirectory), nullptr);
    ASSERT_EQ(chdir(folder.folder().c_str()), 0);
    viewer->readScene("meshes/events.sc");
    ASSERT_EQ(viewer->scene.records.num(), 2);
    ASSERT_NE(viewer->scene.records[1].appearance, nullptr);
    viewer->readCurve(folder.path("loop.crv").c_str(), true);
    ASSERT_EQ(viewer->curves.num(), 1);
    viewer->redraw();
    drawNow();
  }

  void TearDown() override {
    if (savedDirectory[0]) {
      EXPECT_EQ(chdir(savedDirectory), 0);
    }
    chooseFile = realChooser;
    chooserRandom = nullptr;
    for (int i = 0; i < kMenuItems; ++i) mainMenu[i].flags = savedMenuFlags[i];
    meshDrawOptions.flatShading = savedFlatShading;
    savedControls.restore();
  }

  int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
  double uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); }
  bool chance(double p) { return uniform(0.0, 1.0) < p; }

  int randomModifiers() {
    static const int states[] = {0, 0, 0, FL_SHIFT, FL_CTRL, FL_SHIFT | FL_CTRL};
    return states[uniform(0, 5)];
  }

  // A view pixel: anywhere (a little outside too, as a drag may go), on a
  // DUro handle, or on the centre of a mesh.
  void randomViewPixel(int& x, int& y) {
    const SceneView& scene = viewer->scene;
    const int kind = uniform(0, 2);
    if (kind == 1 && !scene.duro.handlePoints.empty()) {
      const Point2 n = scene.duro.project(scene.duro.handlePoints[uniform(0, scene.duro.handlePoints.num() - 1)]);
      pixelOf(n, x, y);
    } else if (kind == 2 && scene.records.num() > 0) {
      const MeshRecord& r = scene.records[uniform(0, scene.records.num() - 1)];
      const Point3 world = transformPoint(r.transform, r.bboxCentre);
      const Point3 ndc = transformPoint(scene.complete, world);
      pixelOf(Point2(ndc.x, ndc.y), x, y);
    } else {
      x = uniform(-20, scene.width + 20);
      y = uniform(-20, scene.height + 20);
      return;
    }
    x += uniform(-3, 3);
    y += uniform(-3, 3);
  }
  void pixelOf(const Point2& n, int& x, int& y) {
    const double px = (n.x + 1) * viewer->scene.width / 2;
    const double py = viewer->scene.height - (n.y + 1) * viewer->scene.height / 2 - 1;
    // Points far off the view (or behind the eye) land somewhere at its edge.
    x = finite(px) ? int(std::fmax(-50, std::fmin(500, px))) : 0;
    y = finite(py) ? int(std::fmax(-50, std::fmin(550, py))) : 0;
  }

  void mouseEvent(int event, const char* name) {
    int x, y;
    randomViewPixel(x, y);
    const int state = randomModifiers();
    mouse(event, x, y, state);
    describe("%s %d %d state %x", name, x, y, state);
  }

  // A key typed over the window, as the toolkit offers it round as a shortcut:
  // the view takes its commands when the pointer is over it, the menu bar its
  // shortcut keys.
  void typeKey() {
    static const int keys[] = {'1', '2', '3', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'p', 'r',
                               'x', 'y', 'z', 's', 'e', 'f', 'd', 'a', FL_Left, FL_Home};
    const int key = keys[uniform(0, int(sizeof keys / sizeof keys[0]) - 1)];
    const int state = randomModifiers();
    const bool overView = chance(0.8);
    const int x = overView ? uniform(135, 575) : uniform(5, 120);
    const int y = overView ? uniform(60, 545) : uniform(60, 540);
    setKeyEvent(key, state);
    Fl::e_x = x;
    Fl::e_y = y;
    Fl::e_x_root = ui->window->x_root() + x;
    Fl::e_y_root = ui->window->y_root() + y;
    Fl::handle(FL_SHORTCUT, ui->window);
    describe("key %x state %x at %d %d", key, state, x, y);
  }

  void pickViewItem() {
    const Fl_Menu_Item* item = viewItems[uniform(0, int(viewItems.size()) - 1)];
    menuBar->picked(item);
    describe("View/%s", item->label());
  }

  // A control moved to a random value (mostly within its range; rollers and
  // adjusters also well beyond it, as rolling on does), or a button pressed.
  void useControl() {
    if (chance(0.7)) {
      Fl_Valuator* v = valuators[uniform(0, int(valuators.size()) - 1)];
      const double low = std::fmin(v->minimum(), v->maximum()), high = std::fmax(v->minimum(), v->maximum());
      double value = uniform(low, high);
      if (v != ui->zoomSlider && v != ui->spinDial && chance(0.2)) value = uniform(-50.0, 50.0);
      v->value(value);
      v->do_callback();
      describe("control %s = %g", v->label() ? v->label() : "dot size", value);
    } else {
      Fl_Button* b = buttons[uniform(0, int(buttons.size()) - 1)];
      if (b->type() == FL_TOGGLE_BUTTON) b->value(!b->value());
      b->do_callback();
      describe("button %s", b->label());
    }
  }

  // Lets the toolkit draw the view; returns the first OpenGL error the
  // actions since the last draw and the draw itself left, or GL_NO_ERROR.
  GLenum draw() {
    viewer->redraw();
    if (chance(0.2))
      Fl::check();
    else
      Fl::flush();
    describe("draw, shadows %d", int(viewer->flags.shadows));
    if (viewer->damage() != 0) ++framesNotDrawn;
    viewer->make_current();
    const GLenum error = glGetError();
    while (glGetError() != GL_NO_ERROR) {
    }
    return error;
  }

  void describe(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char line[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    recent[recentNext++ % kRecent] = line;
  }
  std::string recentActions() const {
    std::string all;
    for (int i = std::max(0, recentNext - kRecent); i < recentNext; ++i) all += "  " + recent[i % kRecent] + "\n";
    return all;
  }

  // What is wrong with the camera or the records after an action, or empty.
  std::string problem() const {
    const SceneView& scene = viewer->scene;
    std::string bad = nonFiniteMember(scene);
    if (!bad.empty()) return "camera " + bad;
    if (scene.duro.dragMode != 0) {
      bad = nonFiniteMember(scene.duro.savedCamera);
      if (!bad.empty()) return "the DUro's saved camera " + bad;
    }
    if (scene.records.num() < 2) return "records lost";
    if (scene.currentIndex < -1 || scene.currentIndex >= scene.records.num()) return "current index out of range";
    for (const MeshRecord& r : scene.records) {
      const std::string record = std::string("record ") + r.name;
      if (!r.mesh || !r.appearance || r.mesh->numVertices() == 0) return record + " lost its mesh";
      if (!finite(r.transform)) return record + " transform";
      if (!finite(r.bboxCentre) || !finite(r.bboxExtent.x + r.bboxExtent.y + r.bboxExtent.z)) return record + " box";
    }
    if (!finite(viewer->dotSize)) return "dot size";
    return "";
  }

  void runEvents(unsigned seed, int count) {
    random.seed(seed);
    EXPECT_EQ(draw(), GLenum(GL_NO_ERROR)) << "the scene read and its first frame";
    int buttonsDown = 0;
    for (int i = 0; i < count; ++i) {
      const double p = uniform(0.0, 1.0);
      if (buttonsDown > 0) {
        if (p < 0.7) {
          mouseEvent(FL_DRAG, "drag");
        } else if (p < 0.85) {
          mouseEvent(FL_RELEASE, "release");
          --buttonsDown;
        } else if (p < 0.87 && buttonsDown < 3) {
          mouseEvent(FL_PUSH, "another button's press");
          ++buttonsDown;
        } else {
          typeKey();
        }
      } else if (p < 0.25) {
        mouseEvent(FL_MOVE, "move");
      } else if (p < 0.42) {
        mouseEvent(FL_PUSH, "press");
        buttonsDown = 1;
      } else if (p < 0.62) {
        typeKey();
      } else if (p < 0.77) {
        pickViewItem();
      } else {
        useControl();
      }
      if (i % kDrawEvery == 0) {
        const GLenum error = draw();
        ASSERT_EQ(error, GLenum(GL_NO_ERROR)) << "OpenGL error after action " << i << "; the last actions:\n"
                                              << recentActions();
      }
      const std::string bad = problem();
      ASSERT_TRUE(bad.empty()) << bad << " after action " << i << "; the last actions:\n" << recentActions();
    }
    for (; buttonsDown > 0; --buttonsDown) mouseEvent(FL_RELEASE, "release");
    EXPECT_EQ(draw(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(framesNotDrawn, 0) << "every draw asked for was made";
    ASSERT_TRUE(problem().empty()) << problem();
  }

  TinyScene folder;
  std::mt19937 random;
  char savedDirectory[4096] = {};
  FileChooser realChooser = nullptr;
  Fl_Menu_Bar* menuBar = nullptr;
  std::vector<const Fl_Menu_Item*> viewItems;
  static constexpr int kMenuItems = 32;
  int savedMenuFlags[kMenuItems] = {};
  bool savedFlatShading = false;
  SavedPanelControls savedControls;
  std::vector<Fl_Valuator*> valuators;
  std::vector<Fl_Button*> buttons;
  static constexpr int kRecent = 12;
  std::string recent[kRecent];
  int recentNext = 0;
  int framesNotDrawn = 0;
};

TEST_F(RandomEvents, TenThousandActionsLeaveTheCameraFiniteAndTheRecordsIntact) {
  ASSERT_GE(viewItems.size(), 16u);
  runEvents(20261222, kEvents);
}

}  // namespace

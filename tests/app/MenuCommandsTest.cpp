// The menu commands through the real menu bar: every File IO command with a
// replaced file chooser (cancel, a chosen name, the name memories, the redraw
// rules), the View toggles with their tick marks, the shadow map's rebuilds,
// and the shortcut keys.

#include <FL/Fl.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "ReadPng.h"
#include "SharedUI.h"
#include "TinyScene.h"
#include "app/HelpWindow.h"
#include "app/MainMenu.h"
#include "app/MenuCommands.h"
#include "gl/MeshDrawing.h"
#include "io/MeshImport.h"
#include "scene/ShadowMap.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

// Stands in for the modal file dialog: records every question and answers
// with the name set beforehand, or cancels when there is none.
struct ChooserCall {
  std::string prompt, pattern, start;
};
// Shared by the tests of this fixture: SetUp empties the calls and makes the chooser cancel, and
// pickFile sets the answer before it is needed.
std::vector<ChooserCall> chooserCalls;
std::string chooserAnswer;
bool chooserCancels = true;

// Notes the question before it looks at chooserCancels, so cancelled questions are counted too.
// The answer stays in a static buffer, as the caller gets a bare pointer: it holds until the next
// answer overwrites it, and a name longer than 1023 characters is cut.
char* scriptedChooser(const char* prompt, const char* pattern, const char* start, int relative) {
  EXPECT_EQ(relative, 0);
  chooserCalls.push_back({prompt, pattern, start});
  static char answer[1024];
  if (chooserCancels) return nullptr;
  std::snprintf(answer, sizeof answer, "%s", chooserAnswer.c_str());
  return answer;
}

class MenuCommands : public ViewerFixture {
 protected:
  // The base class goes first, since the menu bar is taken from the shared window. The cast relies
  // on the bar being that window's first child.
  void SetUp() override {
    ViewerFixture::SetUp();
    menuBar = static_cast<Fl_Menu_Bar*>(ui->window->child(0));
    // The tick marks live in the shared table: each test leaves them as it found them.
    for (int i = 0; i < kMenuItems; ++i) savedFlags[i] = mainMenu[i].flags;
    savedFlatShading = meshDrawOptions.flatShading;
    realChooser = chooseFile;
    // The menu commands ask through this global pointer. With the real dialog in place a picked
    // File IO item would wait for a user.
    chooseFile = scriptedChooser;
    chooserCalls.clear();
    chooserCancels = true;
  }
  // Puts back what SetUp saved from outside the viewer, because the chooser, the menu table and
  // the shading option outlive a single test.
  void TearDown() override {
    chooseFile = realChooser;
    for (int i = 0; i < kMenuItems; ++i) mainMenu[i].flags = savedFlags[i];
    meshDrawOptions.flatShading = savedFlatShading;
  }

  const Fl_Menu_Item* item(const char* path) {
    const Fl_Menu_Item* found = menuBar->find_item(path);
    EXPECT_NE(found, nullptr) << path;
    return found;
  }
  // Chooses the item as the menu does when the user picks it.
  void pick(const char* path) {
    // Draws what is still pending, so that a redraw asked for afterwards comes from the command
    // and not from the steps before it.
    drawNow();
    menuBar->picked(item(path));
  }
  // Picks a File IO item, answering the chooser with name (or cancelling).
  void pickFile(const char* path, const std::string* name) {
    // A null name stands for Cancel; the old answer then stays in chooserAnswer but is not handed
    // out.
    chooserCancels = name == nullptr;
    if (name) chooserAnswer = *name;
    pick(path);
  }

  Fl_Menu_Bar* menuBar = nullptr;
  FileChooser realChooser = nullptr;
  // The save and restore loops run over this many entries of mainMenu. It must not exceed the
  // table, and an item beyond it would keep its changed tick for the next test.
  static constexpr int kMenuItems = 33;
  int savedFlags[kMenuItems] = {};
  bool savedFlatShading = false;
};

const std::string kCube = MESHVIEW_TESTDATA "/meshes/cube_quad.m";

TEST_F(MenuCommands, FileCommandsAskTheirQuestionsRememberNamesAndRedrawAsTheyShould) {
  TinyScene folder;
  ASSERT_TRUE(folder.ok());
  const std::string dots = folder.path("dots.txt"), curve = folder.path("curve.crv");
  const std::string written = folder.path("written.sc");
  // The count -2 announces two dots that carry ids: 5 with 1 2 3, then 6 with 4 5 6. The check
  // below looks for that second id, 6.
  std::ofstream(dots) << "-2 5 1 2 3 6 4 5 6\n";
  // The 12 in the first line is the number of knots, 0 to 11. The 21 numbers after them make 7
  // control points of three coordinates, which the check counts.
  std::ofstream(curve) << "3 12\n0 1 2 3 4 5 6 7 8 9 10 11\n0 0 0 1 1 1 2 2 2 3 3 3 4 4 4 5 5 5 6 6 6\n";

  // What each command leaves when it has read the name the chooser gave it.
  const std::function<void()> none = [] {};
  const struct {
    const char* path;
    const char* prompt;
    const char* pattern;
    // Whether the next question starts from the name chosen last.
    bool remembers;  // else it always starts in ./meshes/
    bool redrawsOnCancel;
    bool redrawsAfterReading;
    std::string name;
    // Run right after the read with the chosen name, before the later cancels. It captures by
    // reference, so it sees the viewer as the command left it.
    std::function<void()> check;
  } commands[] = {
      {"File IO/Read mesh", "Mesh name?", meshFilePattern(), true, true, true, kCube,
       [&] {
         EXPECT_EQ(viewer->scene.records.num(), 1);
         // The loop sets the dot size to 1.0 before the command, so 0.1 shows that this read chose
         // it anew.
         EXPECT_DOUBLE_EQ(viewer->dotSize, 0.05 * 2);
       }},
      {"File IO/Read mesh texture", "Mesh name?", meshFilePattern(), true, false, true, kCube,
       [&] { EXPECT_EQ(viewer->scene.records.num(), 1) << "refills the last record"; }},
      {"File IO/Read Inventor", "Inventor file name?", "*.iv", true, false, true, kCube,
       [&] {
         // One record is the cube that the loop reads beforehand, the other is what the command
         // added.
         EXPECT_EQ(viewer->scene.records.num(), 2);
         EXPECT_DOUBLE_EQ(viewer->dotSize, 1.0) << "the dot size is kept";
       }},
      {"File IO/Read adtl. mesh", "Mesh name?", meshFilePattern(), false, false, true, kCube,
       [&] { EXPECT_EQ(viewer->scene.records.num(), 2); }},
      {"File IO/Read adtl. mesh texture", "Mesh name?", meshFilePattern(), false, false, true, kCube,
       [&] { EXPECT_EQ(viewer->scene.records.num(), 2); }},
      {"File IO/Read dots", "Dots name?", "*.txt", true, false, true, dots,
       [&] {
         ASSERT_EQ(viewer->dots.num(), 2);
         EXPECT_EQ(viewer->dots[1].id, 6);
       }},
      {"File IO/Read curve", "Curve name?", "*.crv", true, true, true, curve,
       [&] {
         ASSERT_EQ(viewer->curves.num(), 1);
         EXPECT_EQ(viewer->curves[0]->controlPoints.num(), 7);
       }},
      {"File IO/Re-read curve", "Curve name?", "*.crv", true, true, true, curve,
       [&] { EXPECT_EQ(viewer->curves.num(), 1) << "with no curve it reads one"; }},
      {"File IO/Read scene", "Scene name?", "*.sc", false, false, false, folder.path("meshes/room.sc"),
       [&] {
         EXPECT_EQ(viewer->scene.records.num(), 1);
         EXPECT_FALSE(viewer->flags.perVertexColor);
       }},
      {"File IO/Write scene", "Scene name?", "*.sc", false, false, false, written,
       [&] {
         std::ifstream is(written);
         std::string first;
         EXPECT_TRUE(is >> first) << "nothing written";
         EXPECT_EQ(first, "LIGHTS");
       }},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.path);
    // Starts every command from a reset view, so that counts such as one record or one curve don't
    // include what the command before it read.
    resetView();
    // The additional readers start from a scene holding one mesh.
    const std::string path = c.path;
    if (path.find("adtl") != std::string::npos || path.find("Inventor") != std::string::npos)
      viewer->readMesh(kCube.c_str(), false);
    // A value that the commands can be seen to change or keep: "Read mesh" replaces it, "Read
    // Inventor" must leave it.
    viewer->dotSize = 1.0;
    chooserCalls.clear();
    const std::string start = c.remembers ? "./" : "./meshes/";

    // First of four questions in a round: cancel, answer, cancel, cancel. This one shows the
    // starting folder of the first use and whether a mere cancel redraws.
    pickFile(c.path, nullptr);
    EXPECT_EQ(redrawAsked(), c.redrawsOnCancel);
    ASSERT_EQ(chooserCalls.size(), 1u);
    EXPECT_EQ(chooserCalls[0].prompt, c.prompt);
    EXPECT_EQ(chooserCalls[0].pattern, c.pattern);
    EXPECT_EQ(chooserCalls[0].start, start) << "first use";

    pickFile(c.path, &c.name);
    EXPECT_EQ(redrawAsked(), c.redrawsAfterReading);
    c.check();

    // A cancel keeps the memory; the next question starts from the name chosen.
    pickFile(c.path, nullptr);
    pickFile(c.path, nullptr);
    ASSERT_EQ(chooserCalls.size(), 4u);
    // The second question still starts at the default, so the cancel before it stored nothing.
    EXPECT_EQ(chooserCalls[1].start, start);
    // Asked after a cancel that itself followed the read: for "Read dots" it must still start at
    // the path of dots.txt, for "Write scene" at ./meshes/ again.
    EXPECT_EQ(chooserCalls[3].start, c.remembers ? c.name : start);
  }
  // The list is emptied in each round, so these are the four questions of the last command, not a
  // total.
  EXPECT_EQ(chooserCalls.size(), 4u);
}

// A scene that cannot be written says why in the title until a write works.
TEST_F(MenuCommands, AFailedSceneWriteShowsInTheTitle) {
  TinyScene folder;
  const std::string bad = folder.path("nofolder/s.sc"), good = folder.path("s.sc");
  // Keeps the expected complaint out of the test's output. The capture has to be ended by the
  // matching Get call before another one can start.
  testing::internal::CaptureStderr();
  pickFile("File IO/Write scene", &bad);
  testing::internal::GetCapturedStderr();
  // The folder "nofolder" was never made, so opening the file fails, and the system's own words
  // for that end the title.
  EXPECT_EQ(std::string(ui->window->label()), "Mesh viewer - cannot write " + bad + ": No such file or directory");
  pickFile("File IO/Write scene", &good);
  EXPECT_EQ(std::string(ui->window->label()).find("cannot write"), std::string::npos) << ui->window->label();
}

TEST_F(MenuCommands, CurvesAreAppendedOrTheLastOneRefilled) {
  TinyScene folder;
  const std::string a = folder.path("a.crv"), b = folder.path("b.crv");
  // The two files differ in size so that the counts tell them apart: this one has 3 knots and one
  // control point, the other 4 knots and two.
  std::ofstream(a) << "0 3\n0 1 2\n1 1 1\n";
  std::ofstream(b) << "0 4\n0 1 2 3\n1 1 1 2 2 2\n";
  // Read twice to get two curves. With a single one, refilling the last could not be told from
  // refilling the first.
  pickFile("File IO/Read curve", &a);
  pickFile("File IO/Read curve", &a);
  pickFile("File IO/Re-read curve", &b);
  ASSERT_EQ(viewer->curves.num(), 2);
  EXPECT_EQ(viewer->curves[0]->knots.num(), 3) << "the first curve stays";
  EXPECT_EQ(viewer->curves[1]->knots.num(), 4) << "the second is replaced";
  EXPECT_EQ(viewer->curves[1]->controlPoints.num(), 2);
}

// A read that yields nothing usable leaves the meshes, the dots and the
// curves as they were; the title tells what went wrong until a read succeeds.
TEST_F(MenuCommands, FailedReadsKeepTheSceneDotsAndCurvesAndShowWhyInTheTitle) {
  TinyScene folder;
  ASSERT_TRUE(folder.ok());
  const std::string dots = folder.path("dots.txt"), curve = folder.path("curve.crv");
  std::ofstream(dots) << "-2 5 1 2 3 6 4 5 6\n";
  std::ofstream(curve) << "3 12\n0 1 2 3 4 5 6 7 8 9 10 11\n0 0 0 1 1 1 2 2 2 3 3 3 4 4 4 5 5 5 6 6 6\n";
  const std::string cube = folder.path("meshes/cube.m");
  // The good reads come first: they give the failing ones a mesh, dots and a curve to lose, and
  // set the title that must return at the end.
  pickFile("File IO/Read mesh", &cube);
  pickFile("File IO/Read dots", &dots);
  pickFile("File IO/Read curve", &curve);
  ASSERT_EQ(viewer->scene.records.num(), 1);
  ASSERT_EQ(viewer->dots.num(), 2);
  ASSERT_EQ(viewer->curves.num(), 1);
  EXPECT_STREQ(ui->window->label(), "Mesh viewer - cube.m");
  // Addresses are kept, not just counts, so that a mesh or curve swapped for an equal new one
  // would be noticed.
  const ViewerMesh* mesh = viewer->scene.records[0].mesh;
  const BSplineCurve* firstCurve = viewer->curves[0];
  const double dotSize = viewer->dotSize;

  const std::string missing = folder.path("missing.m"), empty = folder.path("empty.m"),
                    garbage = folder.path("garbage.txt"), zero = folder.path("zero.m"),
                    bunny = folder.path("bunny.obj"), noDots = folder.path("none.txt");
  std::ofstream(empty).close();
  // The literal is split after \x7f because a hex escape takes in as many hex digits as follow,
  // and the E of ELF is one.
  std::ofstream(garbage) << "\x7f" "ELF \x01\x02 garbage\n";
  std::ofstream(bunny) << "# an OBJ without vertices\n";
  std::ofstream(noDots) << "0\n";
  // /dev/zero never ends, so a reader that simply read to the end of the file would hang here. The
  // link gives it an ordinary mesh name.
  ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
  const std::string noMesh = "it holds no vertex and no face";
  const struct {
    const char* command;
    std::string name;
    std::string title;  // after "Mesh viewer - cannot read "
  } cases[] = {
      {"File IO/Read mesh", missing, missing + ": No such file or directory"},
      {"File IO/Read mesh", empty, empty + ": " + noMesh},
      {"File IO/Read mesh", garbage, garbage + ": " + noMesh},
      {"File IO/Read mesh", zero, zero + ": it is a device"},
      {"File IO/Read mesh texture", bunny, bunny + ": " + noMesh},
      {"File IO/Read mesh texture", missing, missing + ": No such file or directory"},
      {"File IO/Read adtl. mesh", empty, empty + ": " + noMesh},
      {"File IO/Read Inventor", garbage, garbage + ": " + noMesh},
      {"File IO/Read scene", missing, missing + ": No such file or directory"},
      {"File IO/Read scene", garbage, garbage + ": bad light block"},
      {"File IO/Read dots", garbage, garbage + ": it holds no dot"},
      {"File IO/Read dots", noDots, noDots + ": it holds no dot"},
      {"File IO/Read dots", zero, zero + ": it is a device"},
      {"File IO/Read curve", garbage, garbage + ": it holds no curve"},
      {"File IO/Re-read curve", empty, empty + ": it holds no curve"},
      {"File IO/Re-read curve", zero, zero + ": it is a device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.name);
    // One capture per case, ended before the checks, so that a message from one command cannot
    // count for the next.
    testing::internal::CaptureStderr();
    pickFile(c.command, &c.name);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err, "") << "every failure says so on standard error";
    EXPECT_EQ(std::string(ui->window->label()), "Mesh viewer - cannot read " + c.title);
    ASSERT_EQ(viewer->scene.records.num(), 1);
    EXPECT_EQ(viewer->scene.records[0].mesh, mesh);
    // The same address is not enough: a command that refills the last record in place could keep
    // the mesh object and still empty it. The cube's 8 vertices show that it did not.
    EXPECT_EQ(viewer->scene.records[0].mesh->numVertices(), 8);
    EXPECT_EQ(viewer->scene.currentIndex, 0);
    EXPECT_EQ(viewer->dots.num(), 2);
    ASSERT_EQ(viewer->curves.num(), 1);
    EXPECT_EQ(viewer->curves[0], firstCurve);
    // Compared exactly, since a failed read must not compute the dot size again, even to nearly
    // the same value.
    EXPECT_EQ(viewer->dotSize, dotSize);
  }
  // A read that succeeds takes the failure out of the title.
  pickFile("File IO/Read dots", &dots);
  EXPECT_STREQ(ui->window->label(), "Mesh viewer - cube.m");
  // A dots file read in part replaces the dots and tells what was missing.
  std::ofstream(garbage) << "-3 5 1 2 3 6 4 5 6 7 x\n";
  // The file announces three dots, but the third has an x where its first coordinate belongs,
  // after the id 7. The two before it are kept.
  testing::internal::CaptureStderr();
  pickFile("File IO/Read dots", &garbage);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Dots file " + garbage + ": only 2 of 3 dots could be read\n");
  EXPECT_EQ(viewer->dots.num(), 2);
  // A partial read counts as a failure in the title although its dots are in use, so the user
  // learns that some are missing.
  EXPECT_EQ(std::string(ui->window->label()),
            "Mesh viewer - cannot read " + garbage + ": only 2 of 3 dots could be read");
  const std::string room = folder.path("meshes/room.sc");
  pickFile("File IO/Read scene", &room);
  EXPECT_STREQ(ui->window->label(), "Mesh viewer - room.sc");
}

TEST_F(MenuCommands, ViewTogglesFlipTheirFlagAndTickAndRedraw) {
  const struct {
    const char* path;
    // A pointer to member lets the one loop below read and compare whichever flag the item stands
    // for.
    bool RenderFlags::*member;
  } toggles[] = {
      {"View/Use shading", &RenderFlags::useShading},
      {"View/Per vertex color", &RenderFlags::perVertexColor},
      {"View/Show edges", &RenderFlags::showEdges},
      {"View/Show dots", &RenderFlags::showDots},
      {"View/Show curves", &RenderFlags::showCurves},
      {"View/Show mesh", &RenderFlags::showMesh},
      {"View/Show texture", &RenderFlags::showTexture},
      {"View/Specular light", &RenderFlags::specularLight},
      {"View/Show normals", &RenderFlags::showNormals},
      {"View/Show lights", &RenderFlags::showLights},
      {"View/Mip mapping", &RenderFlags::mipMapping},
      {"View/shadows", &RenderFlags::shadows},
      {"View/Use lighting", &RenderFlags::useLighting},
      {"View/Alpha blend", &RenderFlags::alphaBlend},
  };
  for (const auto& t : toggles) {
    SCOPED_TRACE(t.path);
    // Two rounds flip the flag there and back. Both directions are tested, whatever the default
    // is, and the next item starts from the same flags.
    for (int round = 0; round < 2; ++round) {
      const RenderFlags before = viewer->flags;
      const bool ticked = item(t.path)->value() != 0;
      EXPECT_EQ(ticked, before.*t.member) << "the tick agrees with the flag";
      pick(t.path);
      EXPECT_EQ(viewer->flags.*t.member, !(before.*t.member));
      EXPECT_EQ(item(t.path)->value() != 0, !ticked);
      EXPECT_TRUE(redrawAsked());
      // With the toggled flag put back, the copy must equal the old flags byte for byte. If "Show
      // edges" also changed showDots, that byte would still differ.
      RenderFlags others = viewer->flags;
      others.*t.member = before.*t.member;
      EXPECT_EQ(std::memcmp(&others, &before, sizeof before), 0) << "only this flag changes";
    }
  }
}

TEST_F(MenuCommands, FlatAndSmoothShadingSetTheDrawingOptionWithoutATick) {
  pick("View/Flat shading");
  // The second pick tells a setting from a toggle: a toggle would be off again here, while flat
  // shading must stay on.
  pick("View/Flat shading");
  EXPECT_TRUE(meshDrawOptions.flatShading);
  EXPECT_EQ(item("View/Flat shading")->value(), 0);
  EXPECT_TRUE(redrawAsked());
  pick("View/Smooth shading");
  EXPECT_FALSE(meshDrawOptions.flatShading);
}

TEST_F(MenuCommands, ReadingASceneTurnsPerVertexColourOffAndItsTickWithIt) {
  TinyScene folder;
  const std::string room = folder.path("meshes/room.sc");
  pickFile("File IO/Read scene", &room);
  EXPECT_FALSE(viewer->flags.perVertexColor);
  EXPECT_EQ(item("View/Per vertex color")->value(), 0);
  // Flag and tick were both turned off by the read, not by a pick. If only one had followed, this
  // pick would leave them opposite to each other.
  pick("View/Per vertex color");
  EXPECT_TRUE(viewer->flags.perVertexColor);
  EXPECT_NE(item("View/Per vertex color")->value(), 0);
  pick("View/Per vertex color");
  EXPECT_FALSE(viewer->flags.perVertexColor);
  EXPECT_EQ(item("View/Per vertex color")->value(), 0);
}

// The view's first draw reads the default scene, which turns per-vertex colour
// off: the menu the user first opens already shows it off.
TEST_F(MenuCommands, AtStartUpTheTickShowsThatTheDefaultSceneTurnedPerVertexColourOff) {
  TinyScene folder;
  ASSERT_TRUE(folder.ok());
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(folder.folder().c_str()), 0);  // where ./meshes/room.sc is
  // The window as it starts: default flags, the table's own ticks, no draw yet.
  viewer->flags = RenderFlags();
  // Undoes any tick change since SetUp, so that the first draw below has a ticked item to turn
  // off. The assertion after it makes sure of that.
  for (int i = 0; i < kMenuItems; ++i) mainMenu[i].flags = savedFlags[i];
  ASSERT_NE(item("View/Per vertex color")->value(), 0);
  // Clearing this makes the next draw do the work of a first draw again, which includes reading
  // the default scene from the working folder.
  ViewerWindow::firstDrawDone = false;
  viewer->redraw();
  drawNow();
  // Goes back before the assertions below, since one that fails ends the test at once and would
  // leave later tests in the scratch folder.
  EXPECT_EQ(chdir(cwd), 0);
  ASSERT_TRUE(ViewerWindow::firstDrawDone);
  EXPECT_EQ(viewer->scene.records.num(), 1) << "the default scene was read";
  EXPECT_FALSE(viewer->flags.perVertexColor);
  EXPECT_EQ(item("View/Per vertex color")->value(), 0);
  // The first choice turns the colours on and ticks the item.
  pick("View/Per vertex color");
  EXPECT_TRUE(viewer->flags.perVertexColor);
  EXPECT_NE(item("View/Per vertex color")->value(), 0);
}

// Keys typed over the main window, as the toolkit hands them round as shortcuts.
TEST_F(MenuCommands, TheKeySTogglesUseShadingOnlyAndMOverTheViewTurnsTheCamera) {
  // Fills in the toolkit's global event fields by hand and sends the event as a shortcut; the
  // result is nonzero when something took the key. The text is static because e_text keeps only
  // the pointer. The position matters, as it decides which part of the window is offered the key.
  auto typeKey = [&](int key, int x, int y) {
    static char typed[2];
    typed[0] = char(key);
    Fl::e_keysym = key;
    Fl::e_state = 0;
    Fl::e_text = typed;
    Fl::e_length = 1;
    Fl::e_x = x;
    Fl::e_y = y;
    Fl::e_x_root = ui->window->x_root() + x;
    Fl::e_y_root = ui->window->y_root() + y;
    return Fl::handle(FL_SHORTCUT, ui->window);
  };
  const RenderFlags before = viewer->flags;
  EXPECT_NE(typeKey('s', 60, 300), 0);  // over the camera panel
  EXPECT_FALSE(viewer->flags.useShading);
  EXPECT_EQ(viewer->flags.useLighting, before.useLighting);
  EXPECT_EQ(viewer->flags.alphaBlend, before.alphaBlend);
  // The ticks are checked as well as the flags, because the menu table holds them separately.
  EXPECT_EQ(item("View/Use shading")->value(), 0);
  EXPECT_NE(item("View/Use lighting")->value(), 0);
  EXPECT_EQ(item("View/Alpha blend")->value(), 0);

  // Kept as a value to compare with, since the key is expected to turn the camera.
  const Vector3 direction = viewer->scene.viewDirection();
  EXPECT_NE(typeKey('m', 300, 300), 0);  // over the view
  EXPECT_TRUE(chooserCalls.empty()) << "the view took the key, not Read mesh texture";
  EXPECT_NE(viewer->scene.viewDirection(), direction);
}

// The keys of habit, typed over the view and over the camera panel: the
// File IO commands through their menu shortcuts, Home and F1 or "?" through
// the view, which has them before the camera keys.
TEST_F(MenuCommands, CtrlOCtrlSCtrlShiftSHomeAndF1RunTheirCommands) {
  auto typeKey = [&](int keysym, int state, char text, int x, int y) {
    static char typed[2];
    typed[0] = text;
    Fl::e_keysym = keysym;
    Fl::e_state = state;
    Fl::e_text = typed;
    // Keys such as Home and F1 type no character: a text of 0 gives the length 0, while their
    // keysym still names them.
    Fl::e_length = text ? 1 : 0;
    Fl::e_x = x;
    Fl::e_y = y;
    Fl::e_x_root = ui->window->x_root() + x;
    Fl::e_y_root = ui->window->y_root() + y;
    return Fl::handle(FL_SHORTCUT, ui->window);
  };
  const struct {
    const char* name;
    int keysym, state;
    // The control character that Ctrl makes of the letter, its code less 96: 'o' is 111 and gives
    // 15, 's' is 115 and gives 19. Shift does not change it.
    char text;
    const char* prompt;
  } files[] = {
      {"Ctrl+O", 'o', FL_CTRL, 15, "Mesh name?"},
      {"Ctrl+S", 's', FL_CTRL, 19, "Scene name?"},
      {"Ctrl+Shift+S", 's', FL_CTRL | FL_SHIFT, 19, "Picture name?"},
  };
  for (const auto& key : files) {
    // The same key is tried over both parts of the window, because over the view the camera keys
    // could take the letter first.
    for (const int x : {300, 60}) {
      SCOPED_TRACE(std::string(key.name) + (x == 300 ? " over the view" : " over the panel"));
      chooserCalls.clear();
      const RenderFlags before = viewer->flags;
      // Copies the camera part of the scene, so that a key also taken as a camera key shows up as
      // a moved eye. The chooser still cancels, so the command itself changes nothing.
      const Camera camera(viewer->scene);
      EXPECT_NE(typeKey(key.keysym, key.state, key.text, x, 300), 0);
      ASSERT_EQ(chooserCalls.size(), 1u);
      EXPECT_EQ(chooserCalls[0].prompt, key.prompt);
      EXPECT_EQ(viewer->flags.useShading, before.useShading) << "not the s of Use shading";
      EXPECT_EQ(viewer->scene.position(), camera.position());
    }
  }

  // Home frames the mesh as "Center mesh" does.
  readCube();
  // Moves the look point off the mesh, so that finding it at 0 again is the work of the Home key.
  viewer->scene.moveRight(3);
  EXPECT_NE(typeKey(FL_Home, 0, 0, 300, 300), 0);
  EXPECT_NEAR(viewer->scene.lookPoint().x, 0, 1e-9);
  EXPECT_NEAR(viewer->scene.lookPoint().y, 0, 1e-9);

  // F1 and "?" open the help, which names the mouse, the keys and the DUro.
  for (const auto& key : {std::make_pair(FL_F + 1, '\0'), std::make_pair(int('/'), '?')}) {
    Fl_Window* help = showHelpWindow();
    // The window is opened just to get hold of it, then hidden, so that being shown after the key
    // can come from the key alone.
    help->hide();
    // "?" is typed as the slash key with Shift, so the pair with a text sends Shift too; F1 has no
    // text and sends none.
    EXPECT_NE(typeKey(key.first, key.second ? FL_SHIFT : 0, key.second, 300, 300), 0);
    EXPECT_TRUE(help->shown());
    help->hide();
  }
  for (const char* word : {"orbit", "pan", "wheel", "DUro", "Home", "Ctrl+O", "Ctrl+Shift+S", "F1"})
    EXPECT_NE(std::string(helpText()).find(word), std::string::npos) << word;
}

// View > "Head light" adds a camera-relative light at the eye, which a scene
// file keeps as a plain light; reading a scene turns the item off.
TEST_F(MenuCommands, HeadLightAddsAnEyeLightThatTheSceneWritesAndASceneReadTurnsOff) {
  TinyScene folder;
  const int lights = viewer->scene.lights.count();
  readCube();
  drawNow();
  // Saves the view as a PNG and averages the grey, from 0 to 255, of the pixels that are not pure
  // white. Leaving out the background keeps the mean from depending on how much of the view the
  // mesh covers. A picture that is all white gives 0 instead of a division by zero.
  auto meanGrey = [&] {
    const std::string name = folder.path("view.png");
    EXPECT_TRUE(viewer->savePicture(name.c_str()));
    int w = 0, h = 0;
    const std::vector<unsigned char> rgb = readPng(name, w, h);
    double sum = 0;
    int n = 0;
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
      if (rgb[i] == 255 && rgb[i + 1] == 255 && rgb[i + 2] == 255) continue;  // the background
      sum += (rgb[i] + rgb[i + 1] + rgb[i + 2]) / 3.0;
      ++n;
    }
    return n ? sum / n : 0;
  };
  // The DUro would be drawn into the picture, and its pixels would count in the mean.
  viewer->flags.showDUro = false;
  const double without = meanGrey();
  pick("View/Head light");
  EXPECT_TRUE(viewer->flags.headLight);
  EXPECT_NE(item("View/Head light")->value(), 0);
  ASSERT_EQ(viewer->scene.lights.count(), lights + 1);
  const Light& head = viewer->scene.lights.lights.last();
  EXPECT_TRUE(head.cameraRelative);
  // Indices start at 0, so the added light takes the old count as its index: with the three
  // default lights it is number 3.
  EXPECT_EQ(head.index, lights);
  EXPECT_EQ(head.direction, Vector3(0, 0, 1)) << "towards the eye";
  // The margin is 25 steps of 255, far more than rounding could make, so the added light must
  // really reach the faces in view.
  EXPECT_GT(meanGrey(), without + 25) << "the front of the cube is lit from the eye";

  const std::string written = folder.path("lit.sc");
  // Written while the head light is on, so that the file holds one light more than the scene had
  // at the start.
  ASSERT_TRUE(viewer->scene.writeScene(written.c_str()));
  pick("View/Head light");
  EXPECT_FALSE(viewer->flags.headLight);
  EXPECT_EQ(item("View/Head light")->value(), 0);
  EXPECT_EQ(viewer->scene.lights.count(), lights);

  // Turned on again so that the read finds a head light to drop. Were it kept beside the lights of
  // the file, the count below would be lights + 2.
  pick("View/Head light");
  viewer->readScene(written.c_str());
  EXPECT_FALSE(viewer->flags.headLight) << "the scene brings its own lights";
  EXPECT_EQ(item("View/Head light")->value(), 0);
  ASSERT_EQ(viewer->scene.lights.count(), lights + 1) << "the written head light, now a plain one";
  EXPECT_TRUE(viewer->scene.lights.lights.last().cameraRelative);
  // Turned on and off once more over the written copy. Both are camera-relative lights, so taking
  // off the wrong one or both has to be ruled out.
  pick("View/Head light");
  EXPECT_EQ(viewer->scene.lights.count(), lights + 2);
  pick("View/Head light");
  EXPECT_EQ(viewer->scene.lights.count(), lights + 1) << "only the light the item added goes";
  // The fixture keeps the lights between tests: back to the default three.
  viewer->scene.lights.clear();
  viewer->scene.lights.addDefaultLights();
}

// A name no build makes: a rebuild drops it with the old textures.
constexpr GLuint kStaleName = 0x7fffff00;

// The number of depth images a build should leave, as long as it stays within the limit on lights.
int lightsOn(const ViewerWindow& viewer) {
  int on = 0;
  for (const Light& light : viewer.scene.lights.lights) on += light.on ? 1 : 0;
  return on;
}

// The depth images hold one live texture per light that is on.
void expectFreshDepthImages(const ViewerWindow& viewer) {
  const Array<GLuint>& names = viewer.shadowMap.depthTextures;
  // A failed assertion leaves just this helper; the calling test goes on after it.
  ASSERT_EQ(names.num(), lightsOn(viewer));
  for (GLuint name : names) {
    EXPECT_NE(name, kStaleName);
    // OpenGL says yes only for a name that has been bound as a texture and not deleted since, so a
    // name merely set aside would fail too. The context that owns the textures must be current.
    EXPECT_TRUE(glIsTexture(name)) << name;
  }
}

TEST_F(MenuCommands, ShadowsOnAndASceneReadRebuildTheDepthImagesShadowsOffKeepsThem) {
  ShadowMap& shadows = viewer->shadowMap;
  ASSERT_NE(shadows.path(), ShadowPath::kUnshadowed) << "the first draw's scene read chose the shadow path";
  ASSERT_GT(lightsOn(*viewer), 0);
  viewer->make_current();
  // Planted to tell a rebuild from textures simply kept. Deleting it does no harm, as OpenGL
  // ignores names that belong to no texture.
  shadows.depthTextures.push(kStaleName);

  pick("View/shadows");
  ASSERT_TRUE(viewer->flags.shadows);
  expectFreshDepthImages(*viewer);
  // A copy of the names, because the list itself is what the next pick could change.
  const Array<GLuint> built = shadows.depthTextures;

  pick("View/shadows");
  ASSERT_FALSE(viewer->flags.shadows);
  ASSERT_EQ(shadows.depthTextures.num(), built.num());
  for (int i = 0; i < built.num(); ++i) EXPECT_EQ(shadows.depthTextures[i], built[i]);
  // Equal names in the list don't prove that the textures still exist, so OpenGL is asked as well,
  // with the view's context current.
  viewer->make_current();
  for (GLuint name : built) EXPECT_TRUE(glIsTexture(name)) << "turning shadows off frees nothing";

  TinyScene folder;
  ASSERT_TRUE(folder.ok());
  const std::string room = folder.path("meshes/room.sc");
  shadows.depthTextures.push(kStaleName);
  // With both sizes at 0 the checks below can pass only if the scene read computes them again.
  shadows.mapWidth = shadows.mapHeight = 0;
  pickFile("File IO/Read scene", &room);
  ASSERT_EQ(viewer->scene.records.num(), 1);
  EXPECT_GE(shadows.mapWidth, viewer->scene.width) << "the map is sized anew";
  EXPECT_GE(shadows.mapHeight, viewer->scene.height);
  expectFreshDepthImages(*viewer);
}

TEST_F(MenuCommands, AShadowedFrameOfAMeshWithEveryOverlayDrawsWithoutGLErrors) {
  readCube();
  viewer->flags.showLights = true;
  viewer->flags.showTexture = true;
  viewer->flags.alphaBlend = true;
  pick("View/shadows");
  ASSERT_TRUE(viewer->flags.shadows);
  viewer->make_current();
  // Errors left by earlier drawing would be blamed on this frame. OpenGL may hold several, and
  // each call takes out one, hence the loop.
  while (glGetError() != GL_NO_ERROR) {
  }
  viewer->redraw();
  drawNow();
  // Without this check a frame that was never drawn would pass as one without errors.
  EXPECT_FALSE(redrawAsked()) << "the frame was drawn";
  viewer->make_current();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace

namespace {

// The mean grey of the wall patch around view pixel (270, 150) (y down) of
// the frame just drawn; on the virtual display the back buffer still holds
// it after the swap.
double wallPatchGrey(ViewerWindow& viewer) {
  viewer.make_current();
  glReadBuffer(GL_BACK);
  std::vector<unsigned char> rgba(11 * 11 * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // OpenGL counts rows from the bottom. The patch covers rows 145 to 155 from the top, so its
  // lowest row, 155, becomes h - 1 - 155. Its columns run from 265 to 275, with 270 in the middle.
  glReadPixels(265, viewer.h() - 1 - 155, 11, 11, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  double sum = 0;
  // Adds the mean of red, green and blue scaled to 0 to 1 and skips alpha; dividing by the 121
  // pixels afterwards gives a grey in the same range.
  for (size_t i = 0; i < rgba.size(); i += 4) sum += (rgba[i] + rgba[i + 1] + rgba[i + 2]) / (3 * 255.0);
  return sum / (11 * 11);
}

TEST_F(MenuCommands, ShadowsOnAfterMipMappingKeepTheRoomsSpotLight) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(MESHVIEW_SOURCE_DIR), 0);  // the room's meshes are named from here
  const std::string room = "meshes/room.sc";
  testing::internal::CaptureStdout();
  pickFile("File IO/Read scene", &room);
  testing::internal::GetCapturedStdout();
  // Restored as soon as the meshes are read and before the assertion, which could end the test in
  // the wrong folder.
  EXPECT_EQ(chdir(cwd), 0);
  ASSERT_GT(viewer->scene.records.num(), 1);
  viewer->flags.showDUro = false;  // its arms cross the patch
  // Picks the items in the order given, draws and measures, then picks them again. As each is a
  // toggle, the second round restores the flags, so both measurements start from the same state.
  auto shownAfter = [&](std::initializer_list<const char*> items) {
    for (const char* path : items) pick(path);
    viewer->redraw();
    drawNow();
    const double grey = wallPatchGrey(*viewer);
    for (const char* path : items) pick(path);  // back as before
    return grey;
  };
  // Both calls end with the same three flags on, and only the order differs. Turning shadows on
  // rebuilds the depth images, so here that happens with mip mapping already on, and in the second
  // call before it.
  const double mipMapFirst = shownAfter({"View/Show texture", "View/Mip mapping", "View/shadows"});
  const double shadowsFirst = shownAfter({"View/Show texture", "View/shadows", "View/Mip mapping"});
  // Checked on its own, because two frames that had both lost the light would still agree with
  // each other.
  EXPECT_GT(shadowsFirst, 0.6) << "the spot light's glow";
  // On the scale of 0 to 1 this allows about two and a half of 255 grey steps.
  EXPECT_NEAR(mipMapFirst, shadowsFirst, 0.01);
}

}  // namespace

// The main window grows: the view takes all the growth while the menu bar and
// the panels stay put, and the camera, picking, the pictures and the shadow
// map follow the view's size; back at the first size the picture is the same.

#include <gtest/gtest.h>

#include <FL/Fl.H>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ReadPng.h"
#include "SharedUI.h"
#include "TinyScene.h"
#include "gl/GLCaps.h"

namespace {

struct Geometry {
  int x, y, w, h;
  bool operator==(const Geometry& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

Geometry geometryOf(const Fl_Widget* w) { return {w->x(), w->y(), w->w(), w->h()}; }

// Every widget of the tree but the view, depth first.
void collectFixed(Fl_Widget* w, const Fl_Widget* view, std::vector<std::pair<Fl_Widget*, Geometry>>& out) {
  if (w == view) return;
  out.emplace_back(w, geometryOf(w));
  if (Fl_Group* group = w->as_group())
    for (int i = 0; i < group->children(); ++i) collectFixed(group->child(i), view, out);
}

class WindowResize : public ViewerFixture {
 protected:
  void TearDown() override {
    setWindowSize(MainWindow::kWidth, MainWindow::kHeight);
    ViewerFixture::TearDown();
  }
  void setWindowSize(int w, int h) {
    ui->window->resize(ui->window->x(), ui->window->y(), w, h);
    drawNow();
  }
  // The view's picture as "Save picture" writes it.
  std::vector<unsigned char> picture(int& width, int& height) {
    const std::string name = folder.path("view.png");
    EXPECT_TRUE(viewer->savePicture(name.c_str()));
    return readPng(name, width, height);
  }

  TinyScene folder;
};

TEST_F(WindowResize, TheViewTakesAllTheGrowthAndThePanelsStay) {
  std::vector<std::pair<Fl_Widget*, Geometry>> fixed;
  for (int i = 0; i < ui->window->children(); ++i) collectFixed(ui->window->child(i), viewer, fixed);
  ASSERT_GT(fixed.size(), 20u);

  const struct {
    int windowW, windowH;
    Geometry view;
  } sizes[] = {
      {1600, 1200, {130, 55, 1464, 1143}},
      {900, 552, {130, 55, 764, 495}},
      {586, 800, {130, 55, 450, 743}},
      {586, 552, {130, 55, 450, 495}},
  };
  for (const auto& size : sizes) {
    SCOPED_TRACE("window " + std::to_string(size.windowW) + " x " + std::to_string(size.windowH));
    setWindowSize(size.windowW, size.windowH);
    EXPECT_TRUE(geometryOf(viewer) == size.view)
        << "view at " << viewer->x() << ", " << viewer->y() << ", " << viewer->w() << " x " << viewer->h();
    for (const auto& [widget, geometry] : fixed)
      EXPECT_TRUE(geometryOf(widget) == geometry) << (widget->label() ? widget->label() : "a widget") << " moved";
    EXPECT_EQ(viewer->scene.width, size.view.w);
    EXPECT_EQ(viewer->scene.height, size.view.h);
    // The corners of the view are the corners of the normalised square.
    const Point2 topLeft = viewer->normalizedPosition(0, 0);
    const Point2 bottomRight = viewer->normalizedPosition(size.view.w, size.view.h - 1);
    EXPECT_NEAR(topLeft.x, -1, 1e-9);
    EXPECT_NEAR(topLeft.y, 1 - 2.0 / size.view.h, 1e-9);
    EXPECT_NEAR(bottomRight.x, 1, 1e-9);
    EXPECT_NEAR(bottomRight.y, -1, 1e-9);
    // The shadow map's depth images are at least the view's size.
    EXPECT_GE(viewer->shadowMap.mapWidth, std::min(size.view.w, glCaps.maxRectangleSize));
    EXPECT_GE(viewer->shadowMap.mapHeight, std::min(size.view.h, glCaps.maxRectangleSize));
  }
  EXPECT_EQ(ui->window->resizable(), nullptr) << "the toolkit's rule would stretch the panels";
}

TEST_F(WindowResize, PicturesAndPickingFollowTheViewAndTheFirstSizeDrawsAsBefore) {
  readCube();
  int width = 0, height = 0;
  const std::vector<unsigned char> before = picture(width, height);
  ASSERT_EQ(width, 450);
  ASSERT_EQ(height, 495);

  setWindowSize(1200, 900);
  const std::vector<unsigned char> large = picture(width, height);
  EXPECT_EQ(width, viewer->w());
  EXPECT_EQ(height, viewer->h());
  EXPECT_EQ(large.size(), std::size_t(width) * height * 3);
  // The cube stays under the centre of the grown view, and nowhere near its
  // right edge, which the old size would have put at pixel 449.
  EXPECT_TRUE(viewer->scene.pick(Point2(viewer->w() / 2, viewer->h() / 2)));
  EXPECT_FALSE(viewer->scene.pick(Point2(viewer->w() - 5, viewer->h() / 2)));

  setWindowSize(MainWindow::kWidth, MainWindow::kHeight);
  const std::vector<unsigned char> after = picture(width, height);
  ASSERT_EQ(after.size(), before.size());
  int different = 0;
  for (std::size_t i = 0; i < after.size(); ++i) different += after[i] != before[i];
  EXPECT_EQ(different, 0) << "bytes of the picture unlike the one before the resize";
}

TEST_F(WindowResize, ASceneOfAnotherViewSizeKeepsThisViewAndItsFieldOfView) {
  setWindowSize(1000, 700);
  // The camera line of the tiny room, written from a 450 x 495 view, with a
  // field of view of 1.2.
  std::string room = TinyScene::kRoom;
  room.replace(room.find("1.5708"), 6, "1.2");
  std::ofstream(folder.path("meshes/room.sc"), std::ios::binary) << room;
  viewer->readScene(folder.path("meshes/room.sc").c_str());
  EXPECT_EQ(viewer->scene.width, viewer->w());
  EXPECT_EQ(viewer->scene.height, viewer->h());
  EXPECT_NEAR(viewer->scene.fieldOfView, 1.2, 1e-12);

  // Written again, the camera line records the view's size.
  const std::string written = folder.path("written.sc");
  ASSERT_TRUE(viewer->scene.writeScene(written.c_str()));
  std::ifstream is(written);
  const std::string text((std::istreambuf_iterator<char>(is)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find(" " + std::to_string(viewer->w()) + " " + std::to_string(viewer->h()) + " "), std::string::npos)
      << text;
}

// The grown view draws a scene as meshtool render draws it at that size.
TEST_F(WindowResize, TheGrownViewsPictureIsMeshtoolsAtThatSize) {
  setWindowSize(900, 700);
  const std::string scene = folder.path("meshes/room.sc");
  viewer->readScene(scene.c_str());
  drawNow();
  int width = 0, height = 0;
  const std::vector<unsigned char> shown = picture(width, height);
  ASSERT_EQ(width, viewer->w());
  const std::string rendered = folder.path("rendered.png");
  const std::string command = std::string(MESHTOOL_PATH) + " render --duro --size " + std::to_string(width) + "x" +
                              std::to_string(height) + " " + scene + " " + rendered + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  int renderedWidth = 0, renderedHeight = 0;
  const std::vector<unsigned char> drawn = readPng(rendered, renderedWidth, renderedHeight);
  ASSERT_EQ(renderedWidth, width);
  ASSERT_EQ(renderedHeight, height);
  ASSERT_EQ(drawn.size(), shown.size());
  int different = 0;
  for (std::size_t i = 0; i < drawn.size(); ++i) different += drawn[i] != shown[i];
  EXPECT_EQ(different, 0) << "bytes of the view's picture unlike meshtool's";
}

}  // namespace

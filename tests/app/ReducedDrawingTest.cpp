// Reduced meshes while moving: a drag over a mesh whose full frame is slow
// draws its reduced copy, pictures stay of the full mesh, and the still frame
// after the motion is the full frame pixel for pixel. The thresholds are
// lowered so that a small mesh counts as large and its frames as slow.

#include <gtest/gtest.h>

#include <FL/Fl.H>

#include <chrono>
#include <string>
#include <vector>

#include "ReadPng.h"
#include "SharedUI.h"
#include "TinyScene.h"
#include "ViewPixels.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

const char* const kBunny = MESHVIEW_TESTDATA "/meshes/bunny.m";

class ReducedDrawing : public ViewerFixture {
 protected:
  void SetUp() override {
    ViewerFixture::SetUp();
    ReducedMeshes::largeFaces = 1000;
    ReducedMeshes::targetTriangles = 300;
    ViewerWindow::stillDelay = 0.2;
    viewer->flags.showDUro = false;
  }
  void TearDown() override {
    ReducedMeshes::largeFaces = kLargeFaces;
    ReducedMeshes::targetTriangles = kTargetTriangles;
    ViewerWindow::slowFrameMs = 40;
    ViewerWindow::stillDelay = 0.3;
    viewer->scene.drawReduced = false;
  }
  std::vector<unsigned char> savedPicture() {
    const std::string name = folder.path("view.png");
    EXPECT_TRUE(viewer->savePicture(name.c_str()));
    int w = 0, h = 0;
    return readPng(name, w, h);
  }
  std::vector<unsigned char> shownNow() {
    XRaiseWindow(fl_display, fl_xid(ui->window));
    viewer->redraw();
    drawNow();
    XSync(fl_display, False);
    return shownPixels(viewer);
  }
  static int differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (std::size_t i = 0; i < a.size(); i += 3) n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return n;
  }
  // The copies are built off the GUI thread; the view takes them from its
  // event loop.
  void waitForCopies() {
    const auto start = std::chrono::steady_clock::now();
    while (viewer->scene.reducedMeshes.building() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
      Fl::wait(0.02);
  }
  void waitUntilStill() {
    const auto start = std::chrono::steady_clock::now();
    while (viewer->scene.drawReduced && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
      Fl::wait(0.05);
  }

  static constexpr std::size_t kLargeFaces = 300000, kTargetTriangles = 150000;
  TinyScene folder;
};

TEST_F(ReducedDrawing, ADragDrawsTheReducedCopyAndTheStillFrameIsTheFullOne) {
  viewer->readMesh(kBunny, false);
  ASSERT_EQ(viewer->scene.records.num(), 1);
  EXPECT_TRUE(viewer->scene.reducedMeshes.building()) << "a worker builds the copy after the read";
  EXPECT_FALSE(viewer->scene.drawReduced) << "until the copy is there, frames are full ones";
  waitForCopies();
  const ReducedMesh* reduced = viewer->scene.reducedMeshes.find(*viewer->scene.records[0].mesh);
  ASSERT_NE(reduced, nullptr) << "taken from the worker";
  EXPECT_LE(reduced->triangleCount(), 300u);
  viewer->centerOnMesh();
  ViewerWindow::slowFrameMs = -1;  // every full frame counts as slow
  shownNow();

  mouse(FL_PUSH, 100, 100);
  mouse(FL_DRAG, 140, 110);
  EXPECT_TRUE(viewer->scene.drawReduced);
  const std::vector<unsigned char> moving = shownNow();
  const std::vector<unsigned char> full = savedPicture();
  EXPECT_TRUE(viewer->scene.drawReduced) << "a picture does not end the motion";
  EXPECT_GT(differing(moving, full), 100) << "the moving frame is the coarse copy, the picture the full mesh";
  mouse(FL_RELEASE, 140, 110);

  waitUntilStill();
  EXPECT_FALSE(viewer->scene.drawReduced) << "the full frame returns after the motion";
  int different = -1;
  for (int attempt = 0; attempt < 5 && different != 0; ++attempt) different = differing(shownNow(), full);
  EXPECT_EQ(different, 0) << "the still frame is the full picture";
}

TEST_F(ReducedDrawing, FastFramesAndSmallMeshesStayFullWhileMoving) {
  // Fast frames: the default budget is far above the bunny's frame.
  viewer->readMesh(kBunny, false);
  waitForCopies();
  shownNow();
  ASSERT_LT(viewer->fullFrameMs(), 40);
  for (int key : {'j', 'k'}) shortcut(key);
  EXPECT_FALSE(viewer->scene.drawReduced);

  // Slow frames but no large mesh.
  ReducedMeshes::largeFaces = 1000000;
  viewer->readMesh(kBunny, false);
  EXPECT_TRUE(viewer->scene.reducedMeshes.empty());
  EXPECT_FALSE(viewer->scene.drawReduced) << "no copy to show first";
  ViewerWindow::slowFrameMs = -1;
  shownNow();
  Fl::e_dy = -1;
  Fl::e_dx = 0;
  mouse(FL_MOUSEWHEEL, 100, 100);
  EXPECT_FALSE(viewer->scene.drawReduced);

  // Both: the wheel and the keys count as motion.
  ReducedMeshes::largeFaces = 1000;
  viewer->readMesh(kBunny, false);
  waitForCopies();
  mouse(FL_MOUSEWHEEL, 100, 100);
  EXPECT_TRUE(viewer->scene.drawReduced);
  waitUntilStill();
  shortcut('j');
  EXPECT_TRUE(viewer->scene.drawReduced);
  waitUntilStill();
}

TEST_F(ReducedDrawing, MeshesReplacedOrRedrawnWhileTheirCopyIsBuiltStaySound) {
  // Each step meets a live worker: a read that replaces its mesh (deleted
  // under it), a scene cleared under it, a frame with edges (normals
  // recomputed under it). The sanitizer build sees a read after free or a
  // race here if the worker is not stopped first.
  viewer->readMesh(kBunny, false);
  viewer->readMesh(kBunny, false);
  ASSERT_EQ(viewer->scene.records.num(), 1);
  viewer->scene.clear();
  EXPECT_FALSE(viewer->scene.reducedMeshes.building());
  viewer->readMesh(kBunny, false);
  viewer->flags.showEdges = true;
  viewer->scene.records[0].mesh->normalsStale = true;
  shownNow();
  waitForCopies();
  EXPECT_NE(viewer->scene.reducedMeshes.find(*viewer->scene.records[0].mesh), nullptr)
      << "the copy of the mesh that stayed";
}

}  // namespace

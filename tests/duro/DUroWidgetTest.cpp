// The DUro's handle geometry, picking and drags, without a GL context.

#include "duro/DUroWidget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 200;

// A reset camera of 200 x 200 pixels (h = 5 at the focus) and its widget,
// with the handles computed as by a first draw. Normalized coordinates are
// multiples of 0.01 pixel by pixel.
struct DUroFixture : ::testing::Test {
  Camera cam;
  DUroWidget duro{cam};

  void SetUp() override {
    cam.setSize(kSize, kSize);
    duro.computeHandles();
  }

  // The window pixel (y down from the top) whose normalized position is n.
  static int px(const Point2& n) { return static_cast<int>(std::lround((n.x + 1) * kSize / 2)); }
  static int py(const Point2& n) { return static_cast<int>(std::lround(kSize - 1 - (n.y + 1) * kSize / 2)); }

  bool press(const Point2& n, bool shift) { return duro.press(px(n), py(n), shift); }
  void drag(const Point2& n, bool shift) { duro.drag(px(n), py(n), shift); }
  void release(const Point2& n) { duro.release(px(n), py(n), false); }
};

void expectNear(const Point3& actual, const Point3& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-9) << what;
}

void expectNear(const Vector3& actual, const Vector3& expected, const std::string& what) {
  expectNear(Point3(actual), Point3(expected), what);
}

// Compares everything a drag may change.
void expectSameCamera(const Camera& actual, const Camera& expected, const std::string& what) {
  expectNear(actual.position(), expected.position(), what + ": eye");
  expectNear(actual.up(), expected.up(), what + ": up");
  expectNear(actual.right(), expected.right(), what + ": right");
  expectNear(actual.focusPoint, expected.focusPoint, what + ": focus point");
  EXPECT_NEAR(actual.focusDistance, expected.focusDistance, 1e-9) << what;
  EXPECT_NEAR(actual.fieldOfView, expected.fieldOfView, 1e-9) << what;
  EXPECT_NEAR(actual.xScale, expected.xScale, 1e-9) << what;
  EXPECT_NEAR(actual.skew, expected.skew, 1e-9) << what;
  EXPECT_NEAR(actual.centerShift().x, expected.centerShift().x, 1e-9) << what;
  EXPECT_NEAR(actual.centerShift().y, expected.centerShift().y, 1e-9) << what;
}

}  // namespace

TEST_F(DUroFixture, ResetCameraHandlePointsAndHorizon) {
  const double a = 5.0 / 3, b = 5.0 / 6;
  const Point3 expected[DUroWidget::kHandlePoints] = {
      {-2.5, 2.5, -2.5}, {-a, 2.5, -a}, {-b, 2.5, -b}, {0, 2.5, 0}, {b, 2.5, -b}, {a, 2.5, -a},
      {2.5, 2.5, -2.5},  {-1.25, 0, 0}, {0, 0, 0},     {1.25, 0, 0}, {-2.5, -2.5, -2.5},
      {-a, -2.5, -a},    {-b, -2.5, -b}, {0, -2.5, 0}, {b, -2.5, -b}, {a, -2.5, -a},
      {2.5, -2.5, -2.5}};
  ASSERT_EQ(duro.handlePoints.num(), 17);
  for (int i = 0; i < DUroWidget::kHandlePoints; ++i)
    expectNear(duro.handlePoints[i], expected[i], "P" + std::to_string(i));
  EXPECT_NEAR(duro.horizonParam, 0.5, 1e-12);
  EXPECT_NEAR(duro.horizonPoint.x, 0, 1e-12);
  EXPECT_NEAR(duro.horizonPoint.y, 0, 1e-12);
}

TEST_F(DUroFixture, HorizonFollowsATiltPreviewAndZeroArmsKeepTheLastOne) {
  // Tilting: the widget keeps the pressed view and is seen from the tilted
  // one, so the horizon moves off the middle of the bar.
  ASSERT_TRUE(press({-0.17, 0.42}, false));
  ASSERT_EQ(duro.dragMode, 16);
  drag({-0.07, 0.42}, false);
  duro.computeHandles();
  const double tilted = duro.horizonParam;
  EXPECT_GT(std::fabs(tilted - 0.5), 0.01);
  const Array<Point3>& P = duro.handlePoints;
  expectNear(lerp(P[7], P[9], 0.5), lerp(P[3], P[13], tilted), "crossbar at the horizon");

  duro.armScale = 0;
  drag({0.03, 0.42}, false);
  duro.computeHandles();
  EXPECT_EQ(duro.horizonParam, tilted);
  expectNear(P[0], P[3], "zero arm");
  expectNear(P[16], P[13], "zero arm");
  // The middle crossbar stays centred on the DUro centre, half as long as the bar.
  expectNear(lerp(P[7], P[9], 0.5), P[8], "crossbar centre");
  EXPECT_NEAR(length(P[9] - P[7]), 0.5 * length(P[13] - P[3]), 1e-9);
}

TEST_F(DUroFixture, BarSplitsAtTheHorizon) {
  ASSERT_NEAR(duro.horizonParam, 0.5, 1e-12);
  const struct {
    double v;  // parameter along the bar from the top (the band of 17 ends at 0.3)
    int handle;
  } cases[] = {{0.1, 3}, {0.22, 17}, {0.3 + 1e-9, 8}, {0.6, 18}, {0.8, 13}};
  for (const auto& c : cases) {
    EXPECT_NEAR(duro.pickHandle(Point2(0, 0.5 - c.v)), 0, 1e-12) << c.v;
    EXPECT_EQ(duro.selectedHandle, c.handle) << c.v;
  }
}

TEST(DUroBeforeDraw, HoverAndPressFindNothing) {
  Camera cam;
  cam.setSize(kSize, kSize);
  DUroWidget duro(cam);
  bool changed = true;
  EXPECT_FALSE(duro.hover(100, 99, changed));
  EXPECT_TRUE(changed);  // not written
  EXPECT_FALSE(duro.press(100, 99, false));
  EXPECT_EQ(duro.dragMode, 0);
  EXPECT_EQ(duro.selectedHandle, -1);
}

TEST_F(DUroFixture, HoverReportsOnlyAChangeOfHandle) {
  bool changed = false;
  EXPECT_TRUE(duro.hover(px({0.05, 0}), py({0.05, 0}), changed));
  EXPECT_TRUE(changed);
  EXPECT_EQ(duro.selectedHandle, 8);
  EXPECT_TRUE(duro.hover(px({0.06, 0}), py({0.06, 0}), changed));
  EXPECT_FALSE(changed);
  EXPECT_FALSE(duro.hover(px({0.9, -0.9}), py({0.9, -0.9}), changed));
  EXPECT_FALSE(changed);
  EXPECT_EQ(duro.selectedHandle, -1);
}

// One row per drag mode: grab a handle of the reset camera, drag through the
// points, release at the last one, and compare with the camera operations
// the drag stands for (h = 5).
TEST_F(DUroFixture, DragModesMoveTheCamera) {
  struct Case {
    const char* name;
    Point2 grab;
    int handle;
    bool shift;
    std::vector<Point2> drags;
    std::function<void(Camera&)> expected;
  };
  const Case cases[] = {
      {"pan on both axes", {0.05, 0}, 8, false, {{0.15, 0.05}},
       [](Camera& c) { c.moveRight(-0.5); c.moveDown(0.25); }},
      {"pan with Shift keeps the first axis", {0.05, 0}, 8, true, {{0.15, 0.05}, {0.15, 0.3}},
       [](Camera& c) { c.moveRight(-0.5); }},
      {"deferred pan reverses at release", {0, -0.15}, 18, false, {{0.2, -0.15}},
       [](Camera& c) { c.moveRight(1); }},
      {"Shift on 17 started horizontally skews", {0, 0.25}, 17, true, {{0.1, 0.25}},
       [](Camera& c) { c.skew = 0.1; c.updateProjection(); }},
      {"Shift on 17 started vertically changes the aspect", {0, 0.25}, 17, true, {{0, 0.1}},
       [](Camera& c) { c.xScale = 2.5; c.updateProjection(); }},
      {"field of view halves at twice the distance", {0.2, 0}, 9, false, {{0.4, 0}},
       [](Camera& c) { c.setFieldOfView(2 * std::atan(0.5)); }},
      {"deferred field of view reverses", {-0.2, 0}, 7, false, {{-0.4, 0}},
       [](Camera& c) { c.setFieldOfView(2 * std::atan(2.0)); }},
      {"roll follows the pointer", {0, 0.45}, 3, false, {{0.3, 0.3}},
       [](Camera& c) { c.orbitAboutFocusPoint(2, -M_PI / 4); }},
      {"deferred roll is mirrored", {0, -0.45}, 13, false, {{0.3, -0.3}},
       [](Camera& c) { c.orbitAboutFocusPoint(2, -M_PI / 4); }},
      {"turn left-right", {-0.28, 0.36}, 0, false, {{-0.78, 0.36}},
       [](Camera& c) { c.orbitAboutFocusPoint(1, M_PI / 4); }},
      {"horizontal shift", {0.28, 0.36}, 6, false, {{0.28, 0.46}},
       [](Camera& c) { c.moveRight(-0.5); c.setCenterShift(0.1, 0); }},
      {"tilt", {-0.17, 0.42}, 1, false, {{-0.07, 0.42}},
       [](Camera& c) { c.orbitAboutFocusPoint(0, 0.1 * M_PI / 2); }},
      {"vertical shift", {-0.17, -0.42}, 11, false, {{-0.17, -0.32}},
       [](Camera& c) { c.moveDown(-0.5); c.setCenterShift(0, -0.1); }},
      {"dolly zoom", {0.07, 0.47}, 4, false, {{0.07, 0.57}},
       [](Camera& c) { c.setFieldOfView(2 * std::atan(5.0 / 7)); c.moveBack(2); }},
      // g = 1 - 1.5 is raised to 0.01, so the distance becomes 0.05.
      {"zoom in stops at g = 0.01", {0.07, 0.47}, 4, true, {{0.07, -1.03}},
       [](Camera& c) { c.moveBack(0.05 - 5); }},
  };
  for (const Case& c : cases) {
    cam.reset();
    cam.setSize(kSize, kSize);
    duro.computeHandles();
    Camera expected;
    expected.copyFrom(cam);
    c.expected(expected);

    ASSERT_TRUE(press(c.grab, c.shift)) << c.name;
    EXPECT_EQ(duro.selectedHandle, c.handle) << c.name;
    for (const Point2& p : c.drags) drag(p, c.shift);
    release(c.drags.back());
    expectSameCamera(cam, expected, c.name);
    EXPECT_EQ(duro.dragMode, 0) << c.name;
    EXPECT_EQ(duro.selectedHandle, -1) << c.name;
  }
}

// The zoom handles scale the focus distance by a factor of the vertical drag
// alone: pulling down moves in, pulling up moves out, by the same factor at
// any distance. The widget has the same picture at every focus distance, so
// the same pointer positions grab the same handles.
TEST_F(DUroFixture, ZoomFactorIsTheSameAtEveryFocusDistance) {
  const struct {
    Point2 grab;
    int handle;
  } handles[] = {{{-0.07, 0.47}, 2}, {{0.07, 0.47}, 4}, {{-0.07, -0.47}, 12}, {{0.07, -0.47}, 14}};
  const struct {
    double dy, factor;
  } moves[] = {{-0.3, 0.7}, {-0.9, 0.1}, {-1.4, 0.01}, {0.2, 1.8}};
  for (const double f : {5.0, 75.0, 200.0}) {
    for (const auto& h : handles) {
      for (const auto& mv : moves) {
        for (const bool shift : {true, false}) {  // dolly alone, dolly zoom
          const std::string what = "distance " + std::to_string(f) + ", handle " + std::to_string(h.handle) +
                                   ", dy " + std::to_string(mv.dy) + (shift ? ", Shift" : "");
          cam.reset();
          cam.setSize(kSize, kSize);
          duro.setFocusDistance(f);
          duro.computeHandles();
          const Point3 focus = cam.focusPoint;
          const double before = length(cam.position() - focus);
          ASSERT_NEAR(before, f, 1e-9) << what;

          ASSERT_TRUE(press(h.grab, shift)) << what;
          ASSERT_EQ(duro.selectedHandle, h.handle) << what;
          const Point2 to(h.grab.x, h.grab.y + mv.dy);
          drag(to, shift);
          release(to);
          EXPECT_NEAR(cam.focusDistance / f, mv.factor, 1e-9) << what;
          EXPECT_NEAR(length(cam.position() - focus) / f, mv.factor, 1e-9) << what;
          expectNear(cam.lookPoint(), focus, what + ": look point");
          const double fieldOfView = shift ? M_PI / 2 : 2 * std::atan(1 / mv.factor);
          EXPECT_NEAR(cam.fieldOfView, fieldOfView, 1e-9) << what;
        }
      }
    }
  }
}

TEST_F(DUroFixture, DeferredDragDrawsTheSceneFromThePress) {
  ASSERT_TRUE(press({0, -0.15}, false));
  ASSERT_TRUE(duro.deferred);
  drag({0.2, -0.15}, false);
  EXPECT_EQ(&duro.sceneCamera(), &duro.savedCamera);
  expectNear(duro.sceneCamera().position(), Point3(0, 0, 5), "scene eye during the drag");
  expectNear(cam.position(), Point3(-1, 0, 5), "live eye during the drag");
  release({0.2, -0.15});
  EXPECT_EQ(&duro.sceneCamera(), &cam);

  ASSERT_TRUE(press({0.05, 0}, false));  // pan: the scene follows at once
  drag({0.15, 0}, false);
  EXPECT_EQ(&duro.sceneCamera(), &cam);
}

// With the pointer on the perpendicular through the anchor the ratio of the
// grab and current distance has a zero denominator. The field-of-view drags
// clamp the angle that comes out (an infinite ratio opens the view as far as
// the setter allows, an undefined one closes it); the aspect stretches by its
// most, 4, or not at all when the grab was on the anchor too.
TEST_F(DUroFixture, ZeroRatioDenominatorClampsTheAngleAndTheAspect) {
  const double widest = M_PI - 0.01, narrowest = 0.01;
  const struct {
    const char* name;
    Point2 grab;
    bool shift;
    Point2 firstDrag;  // decides the mode and the axis lock
    bool grabAtAnchor;  // both distances zero: the ratio is 0 / 0
    double fieldOfView, xScale;
  } cases[] = {
      {"field of view", {0.2, 0}, false, {0.4, 0}, false, widest, 1},
      {"field of view, 0 / 0", {0.2, 0}, false, {0.4, 0}, true, narrowest, 1},
      {"aspect", {0, 0.25}, true, {0, 0.1}, false, M_PI / 2, 4},
      {"aspect, 0 / 0", {0, 0.25}, true, {0, 0.1}, true, M_PI / 2, 1},
      {"zoom by field of view", {0.07, 0.47}, true, {0.27, 0.47}, false, widest, 1},
  };
  for (const auto& c : cases) {
    cam.reset();
    cam.setSize(kSize, kSize);
    duro.computeHandles();
    ASSERT_TRUE(press(c.grab, c.shift)) << c.name;
    const Point2 anchor = duro.handleAnchor();  // of the pressed view
    drag(c.firstDrag, c.shift);
    if (c.grabAtAnchor) duro.grabPoint = anchor;
    duro.dragPoint = anchor;
    duro.applyDrag();
    EXPECT_EQ(cam.fieldOfView, c.fieldOfView) << c.name;
    EXPECT_EQ(cam.xScale, c.xScale) << c.name;
    for (double m : cam.complete.m) EXPECT_TRUE(std::isfinite(m)) << c.name;
    release(c.firstDrag);
  }
}

// Shift-dragging the band marker of handle 17 vertically stretches the view
// sideways by the marker's distance from the DUro centre at the grab over the
// pointer's. Dragged onto the centre (where the crossbar is unless the image
// centre is shifted) or past it, the stretch is the most one drag gives, 4:
// the camera stays finite, the widget stays on screen, and the marker can be
// grabbed again for a second stretch.
TEST_F(DUroFixture, StretchOntoTheCrossbarLeavesTheWidgetUsable) {
  const struct {
    const char* name;
    Vector2 centreShift;
    bool objectCentred;
  } views[] = {{"centred", {0, 0}, false}, {"centre shift", {0.2, 0.1}, false}, {"object-centred", {0, 0}, true}};
  enum Target { kOntoCentre, kOntoCrossbar, kPastBoth };
  const char* const targetNames[] = {"onto the centre", "onto the crossbar", "past both"};
  auto bandMarker = [&] {
    const Array<Point3>& P = duro.handlePoints;
    return duro.project(P[3] + (P[13] - P[3]) * (0.5 * duro.horizonParam));
  };
  auto expectFinite = [&](const std::string& what) {
    for (double m : cam.complete.m) ASSERT_TRUE(std::isfinite(m)) << what;
  };
  for (const auto& view : views) {
    for (const Target target : {kOntoCentre, kOntoCrossbar, kPastBoth}) {
      const std::string what = std::string(view.name) + ", " + targetNames[target];
      cam.reset();
      cam.setSize(kSize, kSize);
      cam.setCenterShift(view.centreShift.x, view.centreShift.y);
      if (view.objectCentred) duro.frameObject(Point3(1, 0, 0), Vector3(2, 2, 2));
      duro.computeHandles();
      const Point2 band = bandMarker();
      const double centre = duro.project(duro.handlePoints[8]).y;
      const double crossbar = duro.project(lerp(duro.handlePoints[7], duro.handlePoints[9], 0.5)).y;
      const double y = target == kOntoCentre ? centre : target == kOntoCrossbar ? crossbar
                                                                                : std::min(centre, crossbar) - 0.2;
      ASSERT_TRUE(press(band, true)) << what;
      ASSERT_EQ(duro.selectedHandle, 17) << what;
      const Point2 to(band.x, y);
      drag(to, true);
      ASSERT_EQ(duro.dragMode, 64) << what;
      release(to);
      expectFinite(what);
      EXPECT_EQ(cam.xScale, 4) << what;

      // As the next draw sees it: the bar is on screen and its marker is a handle.
      duro.computeHandles();
      for (int i : {3, 8, 13}) {
        const Point2 p = duro.project(duro.handlePoints[i]);
        EXPECT_LT(std::fabs(p.x), 1) << what << ": P" << i;
        EXPECT_LT(std::fabs(p.y), 1) << what << ": P" << i;
      }
      const Point2 again = bandMarker();
      bool changed = false;
      EXPECT_TRUE(duro.hover(px(again), py(again), changed)) << what;
      EXPECT_EQ(duro.selectedHandle, 17) << what;

      // Dragged back out to twice its distance from the centre, it halves the stretch.
      ASSERT_TRUE(press(again, true)) << what;
      ASSERT_EQ(duro.selectedHandle, 17) << what;
      const double grab = duro.grabPoint.y - centre;
      const Point2 back(again.x, again.y + grab);
      drag(back, true);
      release(back);
      expectFinite(what);
      EXPECT_NEAR(cam.xScale, 4 * grab / (duro.dragPoint.y - centre), 1e-12) << what;
      EXPECT_NEAR(cam.xScale, 2, 0.2) << what;
    }
  }
}

// A grab next to the centre would squeeze the view towards a zero xScale, by
// which the centre offset divides: one drag squeezes by a quarter at most.
TEST_F(DUroFixture, StretchFromNextToTheCentreSqueezesByAQuarterAtMost) {
  cam.setCenterShift(0.2, 0.1);
  duro.computeHandles();
  ASSERT_TRUE(press({0, 0.2}, true));
  drag({0, 0.1}, true);
  ASSERT_EQ(duro.dragMode, 64);
  const Point2 centre = duro.handleAnchor();
  duro.grabPoint = centre + Vector2(0, 1e-3);
  duro.dragPoint = centre + Vector2(0, 0.5);
  duro.applyDrag();
  EXPECT_EQ(cam.xScale, 0.25);  // the ratio is 0.002
}

TEST_F(DUroFixture, FramingSizesTheWidgetAroundAnObject) {
  const struct {
    Vector3 size;
    double scale;
  } cases[] = {{{2, 2, 2}, 0.3}, {{2, 0.5, 1}, 0.3}, {{20, 1, 1}, 0.9}};
  for (const auto& c : cases) {
    duro.frameObject(Point3(1, 0, 0), c.size);
    EXPECT_NEAR(duro.barScale, c.scale, 1e-12);
    EXPECT_EQ(duro.armScale, duro.barScale);
    EXPECT_NEAR(cam.focusDistance, std::sqrt(26.0), 1e-12);
    EXPECT_TRUE(cam.objectCentered);
  }
  duro.computeHandles();
  expectNear(duro.handlePoints[8], Point3(1, 0, 0), "centred on the object");

  duro.setFocusDistance(3);
  EXPECT_FALSE(cam.objectCentered);
  EXPECT_EQ(duro.barScale, 0.5);
  expectNear(cam.focusPoint, Point3(0, 0, 2), "focus point at the new distance");
}

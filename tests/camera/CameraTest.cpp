/*
 * Pins down the camera's state, its matrices and its one-line text record. The first group of
 * tests sets a pose or projection and checks the fields, the axes and where points land; the
 * second writes and reads records, including broken ones. Many checks compare the complete matrix
 * with projection * scale * rotation * translation, which catches a method that changes one stage
 * but forgets the composites. Code that assigns public fields such as skew directly has to call
 * updateAll before it uses the matrices.
 */
#include "camera/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>

#include "camera/CameraExpect.h"
#include "geometry/GeometryExpect.h"

namespace {

const double kPi = std::acos(-1.0);

// A camera away from every default: turned, shifted, skewed, not square.
Camera unusualCamera() {
  Camera c;
  c.setSize(320, 200);
  c.setNearFar(0.5, 80);
  c.setFieldOfView(1.1);
  c.lookAt(Point3(1, 2, 3), Point3(-2, 0.5, -1), Vector3(0.2, 1, 0));
  c.setCenterShift(0.1, -0.2);
  c.skew = 0.05;
  c.xScale = 1.2;
  // skew and xScale were assigned after the last setter ran, so the matrices do not know them yet.
  c.updateAll();
  return c;
}

TEST(CameraTest, ResetStandsAtZ5LookingAtTheOriginAndKeepsTheSize) {
  Camera c = unusualCamera();
  // The focus point is moved off the origin so that the check below proves reset brings it back.
  c.focusPoint = Point3(9, 9, 9);
  c.reset();
  EXPECT_EQ(c.position(), Point3(0, 0, 5));
  EXPECT_EQ(c.viewDirection(), Vector3(0, 0, -1));
  EXPECT_EQ(c.up(), Vector3(0, 1, 0));
  EXPECT_EQ(c.right(), Vector3(1, 0, 0));
  EXPECT_EQ(c.lookPoint(), Point3(0, 0, 0));
  EXPECT_EQ(c.focusPoint, Point3(0, 0, 0));
  EXPECT_EQ(c.orientation, Quaternion(0, 0, 0, 1));
  EXPECT_EQ(c.fieldOfView, kPi / 2);
  EXPECT_EQ(c.nearPlane, 0.01);
  EXPECT_EQ(c.farPlane, 1000);
  EXPECT_EQ(c.focusDistance, 5);
  EXPECT_EQ(c.xScale, 1);
  EXPECT_EQ(c.skew, 0);
  EXPECT_EQ(c.centerShift(), Vector2(0, 0));
  EXPECT_TRUE(c.perspective);
  EXPECT_EQ(c.width, 320);
  EXPECT_EQ(c.height, 200);
  // The translation stage holds the negated eye, and these comparisons are exact: reset has to
  // store clean values, not ones that went through trigonometry.
  EXPECT_EQ(c.translation, Matrix4::translation(Vector3(0, 0, -5)));
  EXPECT_EQ(c.rotation, Matrix4::identity());
}

TEST(CameraTest, SettersClampFieldOfViewNearAndFar) {
  // The field of view is held between 0.01 and pi - 0.01, so 4 is stored as 3.13159... and both 0
  // and -1 as 0.01. This keeps the tangent of half the angle positive and finite.
  struct Case {
    double fov, storedFov;
  } fovCases[] = {{4, 3.1315926535897933}, {0, 0.01}, {-1, 0.01}, {1, 1}};
  Camera c;
  for (const Case& k : fovCases) {
    c.setFieldOfView(k.fov);
    EXPECT_EQ(c.fieldOfView, k.storedFov) << k.fov;
  }
  // Near is raised to at least 1e-6 and far to at least 1, each on its own: 2 and 0.5 are stored
  // as 2 and 1, so the setter does not put the planes in order.
  struct NearFar {
    double nearIn, farIn, nearOut, farOut;
  } nearFarCases[] = {{0, 0.5, 1e-6, 1}, {2, 0.5, 2, 1}, {0.1, 10, 0.1, 10}};
  for (const NearFar& k : nearFarCases) {
    c.setNearFar(k.nearIn, k.farIn);
    EXPECT_EQ(c.nearPlane, k.nearOut);
    EXPECT_EQ(c.farPlane, k.farOut);
  }
}

// Points given in camera coordinates and where the complete matrix puts them;
// at distance d the depth is (1 - near/d) / (1 - near/far).
TEST(CameraTest, ProjectionMapsViewEdgesToOneAndNearFarToDepthZeroAndOne) {
  // The field of view spans the width. At 90 degrees and distance 1 the half width is tan(45
  // degrees) = 1, and on a 200 x 100 view the half height is 0.5, hence the corner (1, 0.5, -1).
  // In the parallel cases the extents 4 x 2 put the edges at 2 and 1 whatever the distance.
  struct Case {
    const char* what;
    std::function<void(Camera&)> setUp;
    Point3 cameraPoint, clip;
  } cases[] = {
      {"200 x 100 corner", [](Camera& c) { c.setSize(200, 100); }, {1, 0.5, -1}, {1, 1, 0.99 / (1 - 1e-5)}},
      {"near plane", [](Camera& c) { c.setNearFar(0.5, 50); }, {0, 0, -0.5}, {0, 0, 0}},
      {"far plane", [](Camera& c) { c.setNearFar(0.5, 50); }, {0, 0, -50}, {0, 0, 1}},
      {"parallel near corner", [](Camera& c) { c.setNearFar(0.5, 50), c.setOrthographic(Vector3(4, 2, 7)); },
       {2, 1, -0.5}, {1, 1, 0}},
      {"parallel far corner", [](Camera& c) { c.setNearFar(0.5, 50), c.setOrthographic(Vector3(4, 2, 7)); },
       {-2, -1, -50}, {-1, -1, 1}},
  };
  for (const Case& k : cases) {
    Camera c;
    // The pose is arbitrary: worldFromCamera undoes the view and clipOf applies it again, so only
    // the projection should show in the result. The set-up that follows calls setters alone, which
    // therefore have to refresh the complete matrix themselves.
    c.lookAt(Point3(1, 2, 3), Point3(2, 2, 0), Vector3(0, 1, 0));
    k.setUp(c);
    Point3 clip = clipOf(c, worldFromCamera(c, k.cameraPoint));
    EXPECT_NEAR(clip.x, k.clip.x, 1e-12) << k.what;
    EXPECT_NEAR(clip.y, k.clip.y, 1e-12) << k.what;
    EXPECT_NEAR(clip.z, k.clip.z, 1e-12) << k.what;
  }
}

TEST(CameraTest, CompositesAreTheProductsOfTheStagesAndInvert) {
  Camera c = unusualCamera();
  // The rightmost stage acts first: a world point is moved to the eye, rotated into the camera's
  // axes, scaled and then projected.
  EXPECT_TRUE(nearMatrix(c.complete, c.projection * c.scale * c.rotation * c.translation, 1e-12));
  EXPECT_TRUE(nearMatrix(c.inverseNormalizing * c.normalizing, Matrix4::identity(), 1e-12));
  EXPECT_TRUE(nearMatrix(c.rotation * c.inverseRotation, Matrix4::identity(), 1e-15));
  EXPECT_TRUE(nearMatrix(c.scale * c.inverseScale, Matrix4::identity(), 1e-15));
  // setPosition alone leaves the composites for updateComposite to refresh.
  const Matrix4 before = c.complete;
  c.setPosition(Point3(7, 7, 7));
  EXPECT_EQ(c.complete, before);
  EXPECT_EQ(c.position(), Point3(7, 7, 7));
  c.updateComposite();
  EXPECT_NE(c.complete, before);
}

TEST(CameraTest, LookAtAimsAlongTheLineOfSight) {
  // The right axis is view x hint, normalised. In the last case (0, 0, 1) x (1, 1, 0) = (-1, 1,
  // 0), which has length sqrt(2) and so gives -sqrt(0.5), sqrt(0.5), 0. The third case looks
  // straight down and needs a hint other than the y axis.
  struct Case {
    Point3 eye, target;
    Vector3 upHint, view, right, up;
  } cases[] = {
      {{0, 0, 5}, {0, 0, 0}, {0, 1, 0}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
      {{5, 0, 0}, {0, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {{0, 3, 0}, {0, 0, 0}, {0, 0, -1}, {0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{1, 1, 1}, {1, 1, 3}, {1, 1, 0}, {0, 0, 1}, {-std::sqrt(0.5), std::sqrt(0.5), 0},
       {std::sqrt(0.5), std::sqrt(0.5), 0}},
  };
  for (const Case& k : cases) {
    Camera c;
    c.focusPoint = Point3(4, 4, 4);
    c.lookAt(k.eye, k.target, k.upHint);
    EXPECT_TRUE(near3(c.viewDirection(), k.view)) << k.eye;
    EXPECT_TRUE(near3(c.right(), k.right)) << k.eye;
    EXPECT_TRUE(near3(c.up(), k.up)) << k.eye;
    EXPECT_TRUE(near3(c.position(), k.eye)) << k.eye;
    EXPECT_NEAR(c.focusDistance, length(k.eye - k.target), 1e-15);
    // lookAt sets the focus distance from eye to target but leaves the separately stored focus
    // point alone.
    EXPECT_EQ(c.focusPoint, Point3(4, 4, 4));
    EXPECT_TRUE(nearMatrix(c.complete, c.projection * c.scale * c.rotation * c.translation));
  }
  Camera c;
  c.lookAt(Point3(0, 0, 5), Point3(0, 0, 0), Vector3(0, 1, 0));
  EXPECT_EQ(c.orientation, Quaternion(0, 0, 0, 1));
}

TEST(CameraTest, LookAtWithDegenerateDirectionsCompletesWithFiniteMatrices) {
  Camera c;
  // With the eye on the target there is no direction to normalise, and further down the hint is
  // parallel to the view, so its cross product vanishes. Neither may put a NaN into the matrices,
  // and the second must still keep the view direction.
  c.lookAt(Point3(1, 1, 1), Point3(1, 1, 1), Vector3(0, 1, 0));
  EXPECT_TRUE(matricesFinite(c));
  EXPECT_EQ(c.focusDistance, 0);
  c.lookAt(Point3(0, 5, 0), Point3(0, 0, 0), Vector3(0, 1, 0));
  EXPECT_TRUE(matricesFinite(c));
  EXPECT_TRUE(near3(c.viewDirection(), Vector3(0, -1, 0)));
}

TEST(CameraTest, CenterOffsetAndNormalizedPixels) {
  Camera c;
  c.setCenterShift(0.2, 0.1);
  c.xScale = 2;
  c.skew = 0.5;
  // tan(pi/4) * 5 = 5: (5 * 0.2 / 2 - 0.5 * 0.1) along right, 5 * 0.1 along up.
  EXPECT_TRUE(near3(c.centerOffset(), Vector3(0.45, 0.5, 0), 1e-15));

  c.setSize(100, 50);
  EXPECT_EQ(c.toNormalized(Point2(0, 0)), Point2(-1, -1));
  EXPECT_EQ(c.toNormalized(Point2(100, 50)), Point2(1, 1));
  // Pixels map by 2 * p / size - 1: 75 of 100 gives 0.5 and 10 of 50 gives -0.6.
  EXPECT_EQ(c.toNormalized(Point2(75, 10)), Point2(0.5, -0.6));
  // A view without height gives (0, 0) for both coordinates instead of dividing by zero, though
  // the width alone would put x at -1.
  c.setSize(100, 0);
  EXPECT_EQ(c.toNormalized(Point2(0, 0)), Point2(0, 0));
}

TEST(CameraTest, CopyFromTakesEverythingButTheDuroFlag) {
  Camera source = unusualCamera();
  source.focusPoint = Point3(1, -1, 2);
  source.orthoExtents = Vector3(3, 4, 5);
  source.objectCentered = true;
  Camera c;
  c.copyFrom(source);
  // The record rounds to six digits and leaves out the focus point and the extents, so those and
  // the matrices are compared on their own.
  EXPECT_EQ(recordOf(c), recordOf(source));
  EXPECT_EQ(c.focusPoint, source.focusPoint);
  EXPECT_EQ(c.orthoExtents, source.orthoExtents);
  EXPECT_FALSE(c.objectCentered);
  EXPECT_EQ(c.complete, source.complete);
  EXPECT_EQ(c.inverseNormalizing, source.inverseNormalizing);
}

TEST(CameraRecordTest, WriteGivesOneLineInTheStreamsDefaultFormat) {
  // The order is eye, quaternion x y z w, focus distance, field of view, near, far, t or f for
  // perspective or parallel, centre shift, width, height, xScale and skew. Six significant digits
  // turn 1234567 into 1.23457e+06. The parallel extents are not recorded.
  struct Case {
    const char* what;
    std::function<void(Camera&)> setUp;
    std::string line;
  } cases[] = {
      {"reset", [](Camera& c) { c.setSize(450, 495); }, "0 0 5 0 0 0 1 5 1.5708 0.01 1000 t 0 0 450 495 1 0\n"},
      {"turned and shifted",
       [](Camera& c) {
         c.setSize(640, 480);
         c.lookAt(Point3(5, 0, 0), Point3(0, 0, 0), Vector3(0, 1, 0));
         c.setCenterShift(0.25, -0.125);
         c.setNearFar(0.1, 1234567);
         c.xScale = 1.5;
         c.skew = 1e-7;
       },
       "5 0 0 0 0.707107 0 0.707107 5 1.5708 0.1 1.23457e+06 t 0.25 -0.125 640 480 1.5 1e-07\n"},
      {"parallel", [](Camera& c) { c.setOrthographic(Vector3(2, 2, 2)); },
       "0 0 5 0 0 0 1 5 1.5708 0.01 1000 f 0 0 1 1 1 0\n"},
  };
  for (const Case& k : cases) {
    Camera c;
    k.setUp(c);
    EXPECT_EQ(recordOf(c), k.line) << k.what;
  }
}

TEST(CameraRecordTest, ReadOfAWrittenLineRestoresTheCamera) {
  Camera source = unusualCamera();
  Camera c;
  std::istringstream is(recordOf(source));
  c.read(is);
  EXPECT_EQ(recordOf(c), recordOf(source));
  // The text carries six significant digits, so the values agree only to about 1e-5, and the
  // matrices, which multiply those errors, to 1e-4.
  EXPECT_TRUE(near3(c.position(), source.position(), 1e-5));
  EXPECT_NEAR(c.fieldOfView, source.fieldOfView, 1e-5);
  EXPECT_EQ(c.width, 320);
  EXPECT_EQ(c.height, 200);
  EXPECT_TRUE(nearMatrix(c.complete, source.complete, 1e-4));
  EXPECT_TRUE(nearMatrix(c.complete, c.projection * c.scale * c.rotation * c.translation));

  // No clamps on read: the values are stored as written.
  std::istringstream raw("0 0 5 0 0 0 1 5 0.001 0 0.5 t 0 0 10 10 1 0");
  c.read(raw);
  EXPECT_EQ(c.fieldOfView, 0.001);
  EXPECT_EQ(c.nearPlane, 0);
  EXPECT_EQ(c.farPlane, 0.5);
}

// A record cut short or broken keeps every field from the first one that
// cannot be read, and the eye as a whole unless all three numbers are there.
TEST(CameraRecordTest, ShortOrMalformedRecordsKeepWhatTheyCannotSupply) {
  // A failed stream extraction can overwrite its target, with 0 for "abc" or the largest int for
  // 99999999999, so the old width of 450 survives only if the value is accepted after a successful
  // read. Once one field fails, later ones are not picked up: the 9 after "oops" never becomes the
  // focus distance.
  struct Case {
    const char* record;
    Point3 eye;
    double focusDistance;
    int width;
    bool perspective;
  } cases[] = {
      {"", {0, 0, 5}, 5, 450, true},
      {"1 2", {0, 0, 5}, 5, 450, true},
      {"1 2 oops 0 0 0 1 9", {0, 0, 5}, 5, 450, true},
      {"1 2 3 0 0", {1, 2, 3}, 5, 450, true},
      {"1 2 3 0 0 0 1 7 x", {1, 2, 3}, 7, 450, true},
      {"1 2 3 0 0 0 1 7 1 0.1 100 f 0 0 abc 9", {1, 2, 3}, 7, 450, false},
      {"1 2 3 0 0 0 1 7 1 0.1 100 t 0 0 99999999999 9", {1, 2, 3}, 7, 450, true},
      {"1e999 2 3", {0, 0, 5}, 5, 450, true},
  };
  for (const Case& k : cases) {
    Camera c;
    // A size unlike the default 1 x 1 shows that the old values are kept rather than reset.
    c.setSize(450, 495);
    std::istringstream is(k.record);
    c.read(is);
    EXPECT_EQ(c.position(), k.eye) << '"' << k.record << '"';
    EXPECT_EQ(c.focusDistance, k.focusDistance) << '"' << k.record << '"';
    EXPECT_EQ(c.width, k.width) << '"' << k.record << '"';
    EXPECT_EQ(c.height, 495) << '"' << k.record << '"';
    EXPECT_EQ(c.perspective, k.perspective) << '"' << k.record << '"';
    // Even a quaternion cut short after two numbers must leave usable matrices, and read has to
    // rebuild the composites for whatever it did accept.
    EXPECT_TRUE(matricesFinite(c)) << '"' << k.record << '"';
    EXPECT_TRUE(nearMatrix(c.complete, c.projection * c.scale * c.rotation * c.translation));
  }
}

TEST(CameraRecordTest, PrintDumpsTheFieldsWithoutTheProjectionLetter) {
  Camera c;
  c.setSize(450, 495);
  std::ostringstream captured;
  std::streambuf* old = std::cout.rdbuf(captured.rdbuf());
  c.print();
  // The buffer goes back before the checks, because captured is local and std::cout would
  // otherwise keep pointing at a destroyed buffer.
  std::cout.rdbuf(old);
  EXPECT_NE(captured.str().find("450 495"), std::string::npos);
  EXPECT_EQ(captured.str().find(" t "), std::string::npos);
}

}  // namespace

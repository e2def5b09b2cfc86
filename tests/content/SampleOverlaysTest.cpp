// The sample dots and curve files read as the viewer's File IO menu reads
// them, completely and with nothing left over.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "app/DotSet.h"
#include "numerics/BSplineCurve.h"

namespace {

const std::string kMeshes = std::string(MESHVIEW_SOURCE_DIR) + "/meshes/";

bool onlyWhiteSpaceLeft(std::istream& is) {
  is >> std::ws;
  return is.peek() == std::char_traits<char>::eof();
}

TEST(SampleOverlays, DotsFileGivesTwelveDotsWithOffsetsInsideTheRoom) {
  std::ifstream is(kMeshes + "dots.txt", std::ios::binary);
  ASSERT_TRUE(is);
  DotSet dots;
  dots.read(is);
  ASSERT_EQ(dots.num(), 12);
  EXPECT_TRUE(onlyWhiteSpaceLeft(is));
  for (int i = 0; i < dots.num(); ++i) {
    const Dot& d = dots[i];
    EXPECT_EQ(d.id, i + 1);
    EXPECT_EQ(d.offset.y, -0.3);
    EXPECT_LT(std::fabs(d.position.x), 3);
    EXPECT_LT(std::fabs(d.position.z), 3);
    for (double c : {d.color.r, d.color.g, d.color.b}) {
      EXPECT_GE(c, 0);
      EXPECT_LE(c, 1);
    }
  }
}

TEST(SampleOverlays, CurveFileIsAClosedCubicLoop) {
  std::ifstream is(kMeshes + "loop.crv", std::ios::binary);
  ASSERT_TRUE(is);
  BSplineCurve curve;
  ASSERT_TRUE(curve.read(is));
  EXPECT_EQ(curve.k, 2);
  // The control points follow the header, one per basis function.
  const int points = curve.numFunctions();
  ASSERT_EQ(points, 11);
  curve.controlPoints.setSize(points);
  for (int i = 0; i < points; ++i) {
    Point3& p = curve.controlPoints[i];
    ASSERT_TRUE(is >> p.x >> p.y >> p.z) << "control point " << i;
  }
  EXPECT_TRUE(onlyWhiteSpaceLeft(is));
  // The drawn range, from the start of the first span to the end of the last,
  // ends where it began.
  const int spans = curve.knots.num() - 2 * curve.k - 3;
  Point3 start = curve.evaluate(curve.spanStart(0)), end = curve.evaluate(curve.spanEnd(spans - 1));
  EXPECT_NEAR(start.x, end.x, 1e-9);
  EXPECT_NEAR(start.y, end.y, 1e-9);
  EXPECT_NEAR(start.z, end.z, 1e-9);
}

}  // namespace

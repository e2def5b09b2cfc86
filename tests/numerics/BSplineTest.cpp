#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "numerics/BSplineCurve.h"

namespace {

Array<double> arrayOf(const std::vector<double>& values) {
  Array<double> a;
  for (double v : values) a.push(v);
  return a;
}

template <typename T>
std::vector<T> vectorOf(const Array<T>& a) {
  return std::vector<T>(a.begin(), a.end());
}

TEST(BSplineTest, BasisFunctionValues) {
  struct Case {
    int k;
    std::vector<double> knots;
    double t, value;
  };
  const Case cases[] = {
      {-1, {0, 1}, 0, 0},    {-1, {0, 1}, 0.5, 1},   {-1, {0, 1}, 1, 0},     {-1, {0, 1}, -3, 0},
      {0, {0, 1, 2}, 0.5, 0.5}, {0, {0, 1, 2}, 1, 1}, {0, {0, 1, 2}, 1.5, 0.5}, {0, {0, 1, 2}, 2, 0},
      {2, {0, 1, 2, 3, 4}, 1, 1.0 / 6}, {2, {0, 1, 2, 3, 4}, 2, 2.0 / 3}, {2, {0, 1, 2, 3, 4}, 3.5, 1.0 / 48},
      // Within 1e-15 of a double knot the zero-length interval is passed over
      // for the next one: the value is that of 1 - t, not of the zero piece.
      {0, {0, 0, 1}, 1e-16, 1},
      {0, {0, 0, 1}, 0.25, 0.75},
      // All knots equal: every piece is zero.
      {1, {2, 2, 2, 2}, 2, 0},
  };
  for (const Case& c : cases) {
    const BSplineBasisFunction f(c.k, arrayOf(c.knots), 0);
    EXPECT_NEAR(f.evaluate(c.t), c.value, 1e-14) << "k " << c.k << " t " << c.t;
  }

  const BSplineBasisFunction linear(0, arrayOf({5, 0, 1, 2}), 1);  // offset 1: knots 0, 1, 2
  ASSERT_EQ(linear.pieces.size(), 2u);
  EXPECT_EQ(vectorOf(linear.knots), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(vectorOf(linear.pieces[0].coefficients), (std::vector<double>{0, 1}));   // t
  EXPECT_EQ(vectorOf(linear.pieces[1].coefficients), (std::vector<double>{2, -1}));  // 2 - t
}

TEST(BSplineTest, DefaultCubicCurve) {
  const BSplineCurve curve;
  EXPECT_EQ(curve.k, 2);
  EXPECT_EQ(vectorOf(curve.knots), (std::vector<double>{-3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(curve.numFunctions(), 10);
  EXPECT_EQ(curve.controlPoints.num(), 10);
  EXPECT_EQ(curve.spanStart(0), 0);
  EXPECT_EQ(curve.spanEnd(6), 7);
  std::ostringstream header;
  curve.write(header);
  EXPECT_EQ(header.str(), "2 14\n-3 -2 -1 0 1 2 3 4 5 6 7 8 9 10 \n");

  Array<int> indices;
  Array<double> values;
  EXPECT_NEAR(curve.evaluateBasis(0.5, indices, values), 1, 1e-14);
  EXPECT_EQ(vectorOf(indices), (std::vector<int>{0, 1, 2, 3, 4}));
  for (int j = 0; j < 4; ++j) EXPECT_GT(values[j], 0) << j;
  EXPECT_EQ(values[4], 0);

  curve.evaluateBasis(1, indices, values);
  EXPECT_EQ(vectorOf(indices), (std::vector<int>{1, 2, 3, 4}));
  const double expected[] = {1.0 / 6, 2.0 / 3, 1.0 / 6, 0};
  for (int j = 0; j < 4; ++j) EXPECT_NEAR(values[j], expected[j], 1e-14) << j;

  for (double t = 0; t <= 7; t += 0.125) EXPECT_NEAR(curve.evaluateBasis(t, indices, values), 1, 1e-13) << t;
}

TEST(BSplineTest, CurvePointIsTheWeightedSumOfControlPoints) {
  BSplineCurve curve;
  // Uniform cubic control points at x = j reproduce the line x = t + 1.
  for (int j = 0; j < 10; ++j) curve.controlPoints[j] = Point3(j, 2, -j);
  for (double t = 0; t <= 7; t += 0.1) {
    const Point3 p = curve.evaluate(t);
    EXPECT_NEAR(p.x, t + 1, 1e-12) << t;
    EXPECT_NEAR(p.y, 2, 1e-12) << t;
    EXPECT_NEAR(p.z, -t - 1, 1e-12) << t;
  }
}

TEST(BSplineTest, RepeatedKnotsKeepThePartitionOfUnity) {
  std::istringstream is("1 8  0 0 0 1 1 2 2 2");
  BSplineBasis basis;
  ASSERT_TRUE(basis.read(is));
  ASSERT_EQ(basis.numFunctions(), 5);
  Array<int> indices;
  Array<double> values;
  for (double t : {0.25, 0.5, 1 - 1e-16, 1.0, 1 + 1e-16, 1.5, 1.75, 2 - 1e-9}) {
    EXPECT_NEAR(basis.evaluateBasis(t, indices, values), 1, 1e-12) << t;
    for (double v : values) {
      EXPECT_GE(v, 0);
      EXPECT_LE(v, 1);
    }
  }
  basis.evaluateBasis(1, indices, values);
  ASSERT_EQ(vectorOf(indices), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(values[1], 1);  // the interior double knot is interpolated
}

TEST(BSplineTest, ReadAndWriteTheHeader) {
  struct Case {
    const char* text;
    int k;
    std::vector<double> knots;
    int functions;
    const char* written;
  };
  const Case cases[] = {
      {"1 3 0 1 2", 1, {0, 1, 2}, 0, "1 3\n0 1 2 \n"},
      {"2 6 0.1 1 2 3 4 5", 2, {0.1, 1, 2, 3, 4, 5}, 2, "2 6\n0.1 1 2 3 4 5 \n"},
      {"0 3 0.123456789012345678 1 2", 0, {0.123456789012345678, 1, 2}, 1, "0 3\n0.123456789012346 1 2 \n"},
      // Knots the file does not supply are zero.
      {"0 4 1 2", 0, {1, 2, 0, 0}, 2, "0 4\n1 2 0 0 \n"},
      {"-1 2 0 1", -1, {0, 1}, 1, "-1 2\n0 1 \n"},
      {"2 0", 2, {}, 0, "2 0\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::istringstream is(c.text);
    BSplineCurve curve;
    EXPECT_TRUE(curve.read(is));
    EXPECT_EQ(curve.k, c.k);
    EXPECT_EQ(vectorOf(curve.knots), c.knots);
    EXPECT_EQ(curve.numFunctions(), c.functions);
    std::ostringstream os;
    EXPECT_TRUE(curve.write(os));
    EXPECT_EQ(os.str(), c.written);
    EXPECT_EQ(os.precision(), 6);
  }
}

TEST(BSplineTest, BadHeadersLeaveTheCurveEmpty) {
  const char* headers[] = {
      "",            "x",          "-2 3 0 1 2",
      "11 30 1 2 3", "2 -1",       "2 x",
      "2 99999999",  "2 50000",    "-1 2000000",
      "1 99999999999", "20 2003",  "-1 262144",
      "-1 2050",     "2 1053",     "10 72",
  };
  for (const char* text : headers) {
    SCOPED_TRACE(text);
    std::istringstream is(text);
    BSplineCurve curve;
    EXPECT_FALSE(curve.read(is));
    EXPECT_EQ(curve.k, -1);
    EXPECT_EQ(curve.knots.num(), 0);
    EXPECT_EQ(curve.numFunctions(), 0);
    EXPECT_EQ(curve.controlPoints.num(), 0);
  }
  // The largest bases that are still accepted.
  const std::pair<const char*, int> largest[] = {{"-1 2049", 2048}, {"2 1052", 1048}, {"10 71", 59}};
  for (const auto& [text, functions] : largest) {
    SCOPED_TRACE(text);
    std::istringstream is(text);
    BSplineBasis basis;
    EXPECT_TRUE(basis.read(is));
    EXPECT_EQ(basis.numFunctions(), functions);
  }
}

TEST(BSplineTest, Print) {
  std::istringstream is("-1 2 0 1.5");
  BSplineBasis basis;
  ASSERT_TRUE(basis.read(is));
  std::ostringstream knotsOnly, withFunctions;
  basis.print(false, knotsOnly);
  basis.print(true, withFunctions);
  EXPECT_EQ(knotsOnly.str(), "Knots: 0 1.5 \n");
  EXPECT_EQ(withFunctions.str(),
            "Knots: 0 1.5 \n"
            "Knot dim 2 knot values 0 1.5 \n"
            "Coef values \n"
            "Polynomial of Dim 1 degree 0\n1\n"
            "\n");
}

TEST(BSplineTest, BinaryForm) {
  const BSplineBasis small(0, 1);  // k 0, knots -1, 0, 1
  std::ostringstream image;
  EXPECT_TRUE(small.writeBinary(image));
  EXPECT_EQ(image.str(), std::string("\0\0\0\0"
                                     "\0\0\0\3\0\0\0\x1e"
                                     "\xc0\0\0\0\0\0\0\0\x40\0\0\0",
                                     24));

  BSplineCurve curve;
  for (int j = 0; j < 10; ++j) curve.controlPoints[j] = Point3(j, -j, 0.5);
  std::ostringstream os;
  EXPECT_TRUE(curve.writeBinary(os));
  std::istringstream is(os.str());
  BSplineCurve back(0, 0);
  EXPECT_TRUE(back.readBinary(is));
  EXPECT_EQ(back.k, 2);
  EXPECT_EQ(vectorOf(back.knots), vectorOf(curve.knots));
  EXPECT_EQ(back.numFunctions(), 10);
  ASSERT_EQ(back.controlPoints.num(), 10);
  EXPECT_EQ(back.controlPoints[9].y, -9);
  EXPECT_EQ(back.evaluate(2.5).x, curve.evaluate(2.5).x);

  struct Bad {
    const char* what;
    std::string bytes;
  };
  const std::string header = os.str().substr(0, 4 + 8 + 14 * 4);
  const Bad bad[] = {
      {"k below -1", std::string("\xff\xff\xff\xfe\0\0\0\0\0\0\0\x1e\0\0\0\0\0\0\0\x1e", 20)},
      {"knot exponent 31", std::string("\0\0\0\2\0\0\0\1\0\0\0\x1f\0\0\0\0", 16)},
      {"point count not a multiple of 3", header + std::string("\0\0\0\2\0\0\0\x1e\0\0\0\0\0\0\0\0", 16)},
      {"no points", header},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    std::istringstream in(b.bytes);
    BSplineCurve target;
    EXPECT_FALSE(target.readBinary(in));
    EXPECT_EQ(target.knots.num(), 0);
    EXPECT_EQ(target.numFunctions(), 0);
    EXPECT_EQ(target.controlPoints.num(), 0);
  }
}

}  // namespace

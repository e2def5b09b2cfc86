/*
 * Checks B-spline basis functions, the basis made of them and the curve that adds control points,
 * from single values up to text and binary storage. An order parameter k means polynomial degree k
 * + 1; a function covers k + 3 knots, so n knots carry n - k - 2 functions, or none if that is
 * negative. Curve tests mostly read a header, set one control point per function and compare
 * evaluation with closed forms, with the functions' own pieces or with a separate de Boor blend.
 * Failed reads must leave an empty object behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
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
  // The last cubic piece on unit knots is (4 - t)^3 / 6, so t = 3.5 gives 0.125 / 6 = 1/48. A
  // constant function, k = -1, is 1 strictly between its two knots and 0 on both of them.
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
      // Far from t = 0 the value is as exact as near it.
      {2, {50000, 50001, 50002, 50003, 50004}, 50002.5, 23.0 / 48},
  };
  for (const Case& c : cases) {
    const BSplineBasisFunction f(c.k, arrayOf(c.knots), 0);
    EXPECT_NEAR(f.evaluate(c.t), c.value, 1e-14) << "k " << c.k << " t " << c.t;
  }

  const BSplineBasisFunction linear(0, arrayOf({5, 0, 1, 2}), 1);  // offset 1: knots 0, 1, 2
  // Stops on a wrong count, before pieces[0] and pieces[1] are indexed.
  ASSERT_EQ(linear.pieces.size(), 2u);
  EXPECT_EQ(vectorOf(linear.knots), (std::vector<double>{0, 1, 2}));
  // Coefficients run from the constant term upwards and are in t itself, not in the distance from
  // the piece's start: the falling piece on [1, 2] is stored as 2, -1, where a local form would be
  // 1, -1.
  EXPECT_EQ(vectorOf(linear.pieces[0].coefficients), (std::vector<double>{0, 1}));   // t
  EXPECT_EQ(vectorOf(linear.pieces[1].coefficients), (std::vector<double>{2, -1}));  // 2 - t
}

TEST(BSplineTest, DefaultCubicCurve) {
  const BSplineCurve curve;
  EXPECT_EQ(curve.k, 2);
  // 14 knots less k + 2 = 4 leave 10 functions. The valid range runs from knot 3, value 0, to knot
  // 10, value 7, which makes seven unit spans.
  EXPECT_EQ(vectorOf(curve.knots), (std::vector<double>{-3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(curve.numFunctions(), 10);
  EXPECT_EQ(curve.controlPoints.num(), 10);
  EXPECT_EQ(curve.spanStart(0), 0);
  EXPECT_EQ(curve.spanEnd(6), 7);
  std::ostringstream header;
  // Only k, the knot count and the knots are written; the ten control points are not part of the
  // header.
  curve.write(header);
  EXPECT_EQ(header.str(), "2 14\n-3 -2 -1 0 1 2 3 4 5 6 7 8 9 10 \n");

  Array<int> indices;
  Array<double> values;
  // The returned number is the sum of the values. Function j lives between t = j - 3 and t = j +
  // 1, so functions 0 to 3 cover 0.5; function 4 starts at 1 and is still listed, with a value of
  // exactly 0.
  EXPECT_NEAR(curve.evaluateBasis(0.5, indices, values), 1, 1e-14);
  EXPECT_EQ(vectorOf(indices), (std::vector<int>{0, 1, 2, 3, 4}));
  for (int j = 0; j < 4; ++j) EXPECT_GT(values[j], 0) << j;
  EXPECT_EQ(values[4], 0);

  // On the knot t = 1 function 0 ends and drops out of the list, while function 4 begins there and
  // stays with value 0.
  curve.evaluateBasis(1, indices, values);
  EXPECT_EQ(vectorOf(indices), (std::vector<int>{1, 2, 3, 4}));
  const double expected[] = {1.0 / 6, 2.0 / 3, 1.0 / 6, 0};
  for (int j = 0; j < 4; ++j) EXPECT_NEAR(values[j], expected[j], 1e-14) << j;

  // 0.125 is exact in binary, so the loop reaches t = 7 itself and includes the right end of the
  // valid range.
  for (double t = 0; t <= 7; t += 0.125) EXPECT_NEAR(curve.evaluateBasis(t, indices, values), 1, 1e-13) << t;
}

// Function j peaks at t = j - 1, hence the + 1. At t = 0 the weights 1/6, 2/3, 1/6 fall on x = 0,
// 1, 2 and give 2/3 + 2/6 = 1. The constant y depends only on the weights adding up to one.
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
  // 1 - 1e-16 rounds to the double just below 1, nearer to the double knot than the 1e-15 at which
  // a basis function moves to the next interval. The sum has to stay 1 there too.
  for (double t : {0.25, 0.5, 1 - 1e-16, 1.0, 1 + 1e-16, 1.5, 1.75, 2 - 1e-9}) {
    EXPECT_NEAR(basis.evaluateBasis(t, indices, values), 1, 1e-12) << t;
    for (double v : values) {
      EXPECT_GE(v, 0);
      EXPECT_LE(v, 1);
    }
  }
  // Entry 1 belongs to function 2, whose knots are 0 1 1 2. The knot's multiplicity of 2 equals
  // the degree, so the other functions vanish at t = 1 and this one is exactly 1.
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
  // Six knots with k = 2 give 6 - 4 = 2 functions, while zero knots give 0 rather than -4. Knots
  // are written with 15 significant digits, which is why the long fraction comes out shortened.
  const Case cases[] = {
      {"1 3 0 1 2", 1, {0, 1, 2}, 0, "1 3\n0 1 2 \n"},
      {"2 6 0.1 1 2 3 4 5", 2, {0.1, 1, 2, 3, 4, 5}, 2, "2 6\n0.1 1 2 3 4 5 \n"},
      {"0 3 0.123456789012345678 1 2", 0, {0.123456789012345678, 1, 2}, 1, "0 3\n0.123456789012346 1 2 \n"},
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
    // 6 is a stream's default precision; write must put it back after printing knots with more
    // digits, or the caller's later output would change.
    EXPECT_EQ(os.precision(), 6);
  }
}

TEST(BSplineTest, BadHeadersLeaveTheCurveEmptyAndSayWhy) {
  // The header is judged in order: k, its range, the knot count, its range, then the knots.
  // 99999999999 does not fit a 32-bit int yet must appear unchanged in the message, so the number
  // has to be parsed in a wider type before its range is tested.
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"", "no order parameter k"},
      {"x", "no order parameter k"},
      {"-2 3 0 1 2", "order parameter k = -2 is outside -1 ... 10"},
      {"11 30 1 2 3", "order parameter k = 11 is outside -1 ... 10"},
      {"99999999999 3 0 1 2", "order parameter k = 99999999999 is outside -1 ... 10"},
      {"2 x", "no knot count"},
      {"2 -1", "knot count -1 is outside 0 ... 16777216"},
      {"1 99999999999", "knot count 99999999999 is outside 0 ... 16777216"},
      // Counts the file does not back with knots.
      {"2 16777216", "only 0 of 16777216 knots follow the header"},
      {"0 4 1 2", "only 2 of 4 knots follow the header"},
      {"2 6 0 1 x 3 4 5", "only 2 of 6 knots follow the header"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::istringstream is(c.text);
    BSplineCurve curve;
    std::ostringstream errors;
    // cerr writes into a local buffer for the duration of the read only. It is restored before the
    // checks, and in any case must be restored before errors goes out of scope, or cerr would keep
    // a dangling buffer.
    std::streambuf* saved = std::cerr.rdbuf(errors.rdbuf());
    const bool read = curve.read(is);
    std::cerr.rdbuf(saved);
    EXPECT_FALSE(read);
    EXPECT_EQ(errors.str(), std::string("Curve file: ") + c.reason + "\n");
    // The curve started as the default cubic with 14 knots and 10 points, so a failed read has to
    // clear the old contents, not merely leave them alone.
    EXPECT_EQ(curve.k, -1);
    EXPECT_EQ(curve.knots.num(), 0);
    EXPECT_EQ(curve.numFunctions(), 0);
    EXPECT_EQ(curve.controlPoints.num(), 0);
  }
}

// Clamped knot vectors: k + 2 equal knots at each end.
TEST(BSplineTest, ClampedCurvesStartAndEndAtTheirEndControlPoints) {
  const char* headers[] = {"2 9  0 0 0 0 1 2 2 2 2", "1 7  0 0 0 1 2 2 2"};
  for (const char* text : headers) {
    SCOPED_TRACE(text);
    std::istringstream is(text);
    BSplineCurve curve;
    ASSERT_TRUE(curve.read(is));
    const int n = curve.numFunctions();
    // One control point per function is needed before the indexing below: 9 - 4 = 5 for the cubic
    // header, 7 - 3 = 4 for the quadratic one.
    curve.controlPoints.setSizeExact(n);
    for (int j = 0; j < n; ++j) curve.controlPoints[j] = Point3(j + 1, 10 * j - 3, j * j);
    Array<int> indices;
    Array<double> values;
    // At each end a single function carries the whole weight, so the comparisons are exact. t = 2
    // closes the valid range and must still be evaluated as part of the last span.
    for (const auto& [t, point] : {std::pair{0.0, 0}, std::pair{2.0, n - 1}}) {
      EXPECT_EQ(curve.evaluate(t), curve.controlPoints[point]) << t;
      EXPECT_EQ(curve.evaluateBasis(t, indices, values), 1) << t;
      EXPECT_TRUE(indices.contains(point)) << t;
    }
    // Inside, the values are those of the basis functions' polynomial pieces.
    for (double t = 0.0625; t < 2; t += 0.125) {
      curve.evaluateBasis(t, indices, values);
      // Index of the knot that starts the interval holding t. With k = 2 the knots 3, 4 and 5 are
      // 0, 1 and 2, so t = 0.5 lies in span 3 and t = 1.5 in span 4. The sample points never fall
      // on a knot.
      const int span = t < 1 ? curve.k + 1 : curve.k + 2;
      for (int i = 0; i < indices.num(); ++i) {
        const BSplineBasisFunction f = curve.function(indices[i]);
        // Function i begins at knot i, so its piece over this span is number span - i. Function 3
        // in span 3 uses piece 0; a number outside 0 ... k + 1 means the function is zero here.
        const int piece = span - indices[i];
        const double expected = piece >= 0 && piece <= curve.k + 1 ? f.pieces[piece].evaluate(t) : 0;
        EXPECT_NEAR(values[i], expected, 1e-15) << "t " << t << " function " << indices[i];
      }
    }
  }
}

TEST(BSplineTest, EvaluationOnAGivenSpanIsTheSearchedOne) {
  // Uniform, clamped, and with an empty span between the double knots at 1.
  const char* headers[] = {"2 14  -3 -2 -1 0 1 2 3 4 5 6 7 8 9 10", "2 9  0 0 0 0 1 2 2 2 2", "1 8  0 0 0 1 1 2 2 2"};
  for (const char* text : headers) {
    SCOPED_TRACE(text);
    std::istringstream is(text);
    BSplineCurve curve;
    ASSERT_TRUE(curve.read(is));
    curve.controlPoints.setSizeExact(curve.numFunctions());
    for (int j = 0; j < curve.numFunctions(); ++j) curve.controlPoints[j] = Point3(j, j % 3, -j * j);
    // The last header has the spans [0, 1], [1, 1] and [1, 2]. In the middle one a equals b, so
    // each u gives t = 1, and evaluation on that span must neither divide by its zero length nor
    // differ from the searched result.
    for (int i = 0; i < curve.numSpans(); ++i) {
      const double a = curve.spanStart(i), b = curve.spanEnd(i);
      // Repeated addition of 0.1 ends just under 1, so the final round samples almost at the
      // span's end.
      for (double u = 0; u < 1; u += 0.1) {
        const Point3 p = curve.evaluateInSpan(i, a + (b - a) * u), q = curve.evaluate(a + (b - a) * u);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], q[c], 1e-13) << "span " << i << " u " << u;
      }
    }
  }
}

// A long-double de Boor evaluation of a curve on the knots 0, 1, 2, ...: the
// control points of the span that holds t blended degree times.
Point3 deBoorOnIntegerKnots(const BSplineCurve& curve, double t) {
  const int degree = curve.k + 1;
  const int lastSpan = curve.numFunctions() - 1;
  // Knot i has the value i, so floor(t) is the knot index. The upper clamp matters at the right
  // end: for 100 000 points, t = 100000 is evaluated in span 99999.
  const int span = std::min(std::max(int(std::floor(t)), degree), lastSpan);
  std::vector<long double> d[3];
  for (int c = 0; c < 3; ++c)
    for (int j = span - degree; j <= span; ++j) d[c].push_back(curve.controlPoints[j][c]);
  // i runs downwards because d[i] is overwritten in place and still needs d[i - 1] from the
  // previous round.
  for (int r = 1; r <= degree; ++r)
    for (int i = degree; i >= r; --i) {
      const long double start = span - degree + i;  // knot span - degree + i
      // The divisor is the distance between the two knots that bound the blend, which is a plain
      // count on integer knots. For a cubic at t = 3.5, round 1 with i = 3 gives 0.5 / 3 = 1/6.
      const long double alpha = ((long double)t - start) / (degree + 1 - r);
      for (int c = 0; c < 3; ++c) d[c][i] = (1 - alpha) * d[c][i - 1] + alpha * d[c][i];
    }
  return Point3(double(d[0][degree]), double(d[1][degree]), double(d[2][degree]));
}

TEST(BSplineTest, LongCurvesAreAsPreciseFarFromZeroAsNearIt) {
  // A cubic of 100 000 control points on the knots 0 ... 100 003, read from
  // its header; its valid range is [3, 100 000].
  constexpr int kPoints = 100000;
  std::ostringstream header;
  header << "2 " << kPoints + 4 << "\n";
  for (int i = 0; i < kPoints + 4; ++i) header << i << " ";
  std::istringstream is(header.str());
  BSplineCurve curve;
  ASSERT_TRUE(curve.read(is));
  ASSERT_EQ(curve.numFunctions(), kPoints);
  // x: control points at their mean knots reproduce x = t exactly; y, z: any.
  curve.controlPoints.setSizeExact(kPoints);
  // The largest product, 99999 * 7919, is about 7.9e8 and fits an int.
  for (int j = 0; j < kPoints; ++j) curve.controlPoints[j] = Point3(j + 2, std::sin(0.37 * j), (j * 7919) % 13);

  // Both the search for the span and the drawing's evaluation on a given span.
  double worst = 0, worstT = 0;
  // Compares both evaluation methods with the long-double result and x also with t itself. Only
  // the largest error and its place are kept, so one check at the end reports the worst case
  // instead of thousands of failures.
  auto check = [&](int span, double t) {
    const Point3 exact = deBoorOnIntegerKnots(curve, t);
    for (const Point3& p : {curve.evaluate(t), curve.evaluateInSpan(span, t)}) {
      const double error = std::max({std::fabs(p.x - t), std::fabs(p.x - exact.x), std::fabs(p.y - exact.y),
                                     std::fabs(p.z - exact.z)});
      if (error > worst) worst = error, worstT = t;
    }
  };
  ASSERT_EQ(curve.numSpans(), kPoints - 3);
  // Every 97th span is sampled; spans have length 1, so u is added directly to the start.
  for (int i = 0; i < curve.numSpans(); i += 97)
    for (double u : {0.0, 0.1, 0.5, 0.99}) check(i, curve.spanStart(i) + u);
  // Span 0 starts at knot 3, so the span index is int(t) - 3. At t = 100000 that would be one past
  // the last span, hence the cap at kPoints - 4.
  for (double t : {3.0, 50000.3, 99999.999, 100000.0}) check(std::min(int(t) - 3, kPoints - 4), t);
  EXPECT_LT(worst, 1e-9) << "at t = " << worstT;
}

TEST(BSplineTest, Print) {
  std::istringstream is("-1 2 0 1.5");
  BSplineBasis basis;
  ASSERT_TRUE(basis.read(is));
  std::ostringstream knotsOnly, withFunctions;
  // With false only the knot line is printed. With true each function follows with its knots, its
  // polynomial pieces and a blank line; k = -1 on two knots has one function with one constant
  // piece.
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
  // The literal contains zero bytes, so its length is passed explicitly: 4 bytes for k, 4 for the
  // count, 4 for the exponent and 3 * 4 for the knots make 24.
  EXPECT_EQ(image.str(), std::string("\0\0\0\0"
                                     "\0\0\0\3\0\0\0\x1e"
                                     "\xc0\0\0\0\0\0\0\0\x40\0\0\0",
                                     24));

  BSplineCurve curve;
  for (int j = 0; j < 10; ++j) curve.controlPoints[j] = Point3(j, -j, 0.5);
  std::ostringstream os;
  EXPECT_TRUE(curve.writeBinary(os));
  std::istringstream is(os.str());
  // Starts with a different k, so the matching values below must come from the stream.
  BSplineCurve back(0, 0);
  EXPECT_TRUE(back.readBinary(is));
  EXPECT_EQ(back.k, 2);
  EXPECT_EQ(vectorOf(back.knots), vectorOf(curve.knots));
  EXPECT_EQ(back.numFunctions(), 10);
  ASSERT_EQ(back.controlPoints.num(), 10);
  EXPECT_EQ(back.controlPoints[9].y, -9);
  // Equality can be exact because the knots, the coordinates j and -j and the value 0.5 survive
  // the fixed-point form without rounding.
  EXPECT_EQ(back.evaluate(2.5).x, curve.evaluate(2.5).x);

  struct Bad {
    const char* what;
    std::string bytes;
  };
  // Cuts the image after the basis: k, the count and exponent of the knot array, and 14 knots of
  // four bytes each. What follows in a full image is the array of point coordinates.
  const std::string header = os.str().substr(0, 4 + 8 + 14 * 4);
  // Each image has one fault. The first holds k = -2 followed by two valid empty arrays; the third
  // has a sound basis but two coordinates, which do not make up a point.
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

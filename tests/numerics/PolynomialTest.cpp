/*
 * Checks evaluation, printing and copying of polynomials whose coefficients are stored from the
 * constant term upwards.
 */
#include "numerics/Polynomial.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The constructor takes the number of coefficients, not the degree: three of them give degree 2.
// They start at zero, so Polynomial(3) evaluates to 0.
Polynomial withCoefficients(const std::vector<double>& c) {
  Polynomial p(int(c.size()));
  for (int i = 0; i < int(c.size()); ++i) p.coefficients[i] = c[i];
  return p;
}

std::string printed(const Polynomial& p) {
  std::ostringstream os;
  p.print(os);
  return os.str();
}

TEST(PolynomialTest, Evaluate) {
  struct Case {
    Polynomial p;
    double x, value;
  };
  // For example 0.5, 2, 3 at x = -1 is 0.5 - 2 + 3 = 1.5.
  const Case cases[] = {
      {Polynomial(), 2, 0},
      {Polynomial(3), 2, 0},
      {withCoefficients({1, 0, 1}), 2, 5},
      {withCoefficients({0.5, 2, 3}), -1, 1.5},
      {withCoefficients({-1, 0, 0, 2}), 0.5, -0.75},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.p.evaluate(c.x), c.value) << printed(c.p);
}

TEST(PolynomialTest, PrintInOneAndTwoVariables) {
  Polynomial bivariate = withCoefficients({1, 2, 3, 4});
  // The helper leaves one variable and degree 3, so both fields are set by hand. With degree 1 in
  // s and t, the coefficient of s^i t^j is entry i + 2j: s^0t^1 prints entry 2, which is 3. The
  // power of t runs fastest in the output.
  bivariate.dimension = 2;
  bivariate.degree = 1;
  Polynomial shortBivariate = withCoefficients({1, 2});
  shortBivariate.dimension = 2;
  shortBivariate.degree = 1;
  struct Case {
    Polynomial p;
    std::string text;
  };
  const Case cases[] = {
      {Polynomial(), "Polynomial of Dim 1 degree 0\n0\n"},
      {withCoefficients({7}), "Polynomial of Dim 1 degree 0\n7\n"},
      {withCoefficients({0.5, 2, 3}), "Polynomial of Dim 1 degree 2\n3 x2 + 2 x1 + 0.5\n"},
      {bivariate, "Polynomial of Dim 2 degree 1\n1s^0t^0 3s^0t^1 2s^1t^0 4s^1t^1 \n"},
      // Coefficients the degree calls for but the array lacks print as 0.
      {shortBivariate, "Polynomial of Dim 2 degree 1\n1s^0t^0 0s^0t^1 2s^1t^0 0s^1t^1 \n"},
  };
  for (const Case& c : cases) EXPECT_EQ(printed(c.p), c.text);
}

TEST(PolynomialTest, CopiesAreDeep) {
  Polynomial original = withCoefficients({1, 2});
  Polynomial copy = original;
  // Writing through the copy must not reach the original's array.
  copy.coefficients[0] = 5;
  EXPECT_EQ(original.coefficients[0], 1);
  EXPECT_EQ(copy.degree, 1);
}

}  // namespace

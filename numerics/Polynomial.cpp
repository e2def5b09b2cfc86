/*
 * Builds zero-filled coefficient lists, evaluates them with a running power of x, and prints them
 * in one- or two-variable form.
 */
#include "numerics/Polynomial.h"

Polynomial::Polynomial(int n) : degree(n - 1) {
  if (n < 0) n = 0;
  coefficients.setSizeExact(n);
  for (double& c : coefficients) c = 0;
}

double Polynomial::evaluate(double x) const {
  double sum = 0, power = 1;
  // With coefficients 1, 2, 3 and x = 2 the terms are 1, 4 and 12, so the sum is 17.
  for (double c : coefficients) {
    sum += c * power;
    power *= x;
  }
  return sum;
}

void Polynomial::print(std::ostream& os) const {
  os << "Polynomial of Dim " << dimension << " degree " << degree << "\n";
  const int n = coefficients.num();
  if (dimension == 1) {
    for (int i = n - 1; i >= 1; --i) os << coefficients[i] << " x" << i << " + ";
    os << (n > 0 ? coefficients[0] : 0.0) << "\n";
    return;
  }
  // Bivariate: c(i + (degree + 1) j) multiplies s^i t^j; missing ones print as 0.
  for (int i = 0; i <= degree; ++i)
    for (int j = 0; j <= degree; ++j) {
      // The power of s varies fastest: with degree 1, index 2 is i = 0, j = 1, the coefficient of
      // t.
      const long index = i + long(degree + 1) * j;
      os << (index < n ? coefficients[int(index)] : 0.0) << "s^" << i << "t^" << j << " ";
    }
  os << "\n";
}

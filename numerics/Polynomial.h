#pragma once
// A polynomial in the monomial basis: coefficients c0, c1, ... with c_i
// multiplying x^i. A dimension other than 1 marks a bivariate polynomial in
// s and t with (degree + 1)^2 coefficients, which only printing understands.

#include <iostream>

#include "utils/Mesh_Array.h"

class Polynomial {
 public:
  Polynomial() = default;
  explicit Polynomial(int n);
  virtual ~Polynomial() {}

  // Sum of c_i x^i; 0 without coefficients.
  double evaluate(double x) const;
  // "Polynomial of Dim d degree n" and the terms, highest power first.
  void print(std::ostream& os = std::cout) const;

  Array<double> coefficients;
  int dimension = 1;
  int degree = 0;
};

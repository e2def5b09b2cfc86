#pragma once
// Points and vectors in three and two dimensions: plain double-precision
// values with the affine arithmetic (point - point = vector, point + vector =
// point). Components are x, y, z in memory order; default values are zero.

#include <cmath>

struct Point3;

struct Vector3 {
  double x = 0, y = 0, z = 0;

  constexpr Vector3() = default;
  constexpr Vector3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
  // Reinterprets a point as the vector from the origin to it.
  constexpr explicit Vector3(const Point3& p);

  double& operator[](int i) { return i == 0 ? x : i == 1 ? y : z; }
  double operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }
  const double* data() const { return &x; }

  Vector3& operator+=(const Vector3& v) { x += v.x; y += v.y; z += v.z; return *this; }
  Vector3& operator-=(const Vector3& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
  Vector3& operator*=(double s) { x *= s; y *= s; z *= s; return *this; }
};

struct Point3 {
  double x = 0, y = 0, z = 0;

  constexpr Point3() = default;
  constexpr Point3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
  // Reinterprets a vector as the point it reaches from the origin.
  constexpr explicit Point3(const Vector3& v) : x(v.x), y(v.y), z(v.z) {}

  double& operator[](int i) { return i == 0 ? x : i == 1 ? y : z; }
  double operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }
  const double* data() const { return &x; }

  Point3& operator+=(const Vector3& v) { x += v.x; y += v.y; z += v.z; return *this; }
  Point3& operator-=(const Vector3& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
};

constexpr Vector3::Vector3(const Point3& p) : x(p.x), y(p.y), z(p.z) {}

// data() hands the three components on as an array (glVertex3dv and the like).
static_assert(sizeof(Vector3) == 3 * sizeof(double) && sizeof(Point3) == 3 * sizeof(double),
              "points and vectors are three packed doubles");

inline Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 operator-(const Vector3& v) { return {-v.x, -v.y, -v.z}; }
inline Vector3 operator*(const Vector3& v, double s) { return {v.x * s, v.y * s, v.z * s}; }
inline Vector3 operator*(double s, const Vector3& v) { return v * s; }
// Multiplies by the reciprocal, computed once.
inline Vector3 operator/(const Vector3& v, double s) { return v * (1 / s); }

inline Vector3 operator-(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Point3 operator+(const Point3& p, const Vector3& v) { return {p.x + v.x, p.y + v.y, p.z + v.z}; }
inline Point3 operator+(const Vector3& v, const Point3& p) { return p + v; }
inline Point3 operator-(const Point3& p, const Vector3& v) { return {p.x - v.x, p.y - v.y, p.z - v.z}; }
// Sums and scalings of points, for centroids and midpoints.
inline Point3 operator+(const Point3& a, const Point3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Point3 operator*(const Point3& p, double s) { return {p.x * s, p.y * s, p.z * s}; }
inline Point3 operator*(double s, const Point3& p) { return p * s; }
inline Point3 operator/(const Point3& p, double s) { return p * (1 / s); }

inline bool operator==(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator!=(const Vector3& a, const Vector3& b) { return !(a == b); }
inline bool operator==(const Point3& a, const Point3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator!=(const Point3& a, const Point3& b) { return !(a == b); }

inline double dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3 cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length(const Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Vectors shorter than this are left as they are by normalize.
constexpr double kNormalizeTolerance = 1e-12;

// v scaled to unit length; a vector shorter than 1e-12 comes back unchanged
// (no error and no zero vector), so callers never divide by a tiny length.
inline Vector3 normalize(const Vector3& v) {
  double len = length(v);
  return len >= kNormalizeTolerance ? v / len : v;
}

inline Point3 lerp(const Point3& p, const Point3& q, double t) { return p + (q - p) * t; }
inline Vector3 lerp(const Vector3& p, const Vector3& q, double t) { return p + (q - p) * t; }

// True when every component differs by less than 1e-15.
inline bool approxEqual(const Point3& p, const Point3& q) {
  return std::fabs(p.x - q.x) < 1e-15 && std::fabs(p.y - q.y) < 1e-15 && std::fabs(p.z - q.z) < 1e-15;
}
inline bool approxEqual(const Vector3& p, const Vector3& q) { return approxEqual(Point3(p), Point3(q)); }

struct Point2;

struct Vector2 {
  double x = 0, y = 0;

  constexpr Vector2() = default;
  constexpr Vector2(double x_, double y_) : x(x_), y(y_) {}
  constexpr explicit Vector2(const Point2& p);

  double& operator[](int i) { return i == 0 ? x : y; }
  double operator[](int i) const { return i == 0 ? x : y; }
};

struct Point2 {
  double x = 0, y = 0;

  constexpr Point2() = default;
  constexpr Point2(double x_, double y_) : x(x_), y(y_) {}
  constexpr explicit Point2(const Vector2& v) : x(v.x), y(v.y) {}

  double& operator[](int i) { return i == 0 ? x : y; }
  double operator[](int i) const { return i == 0 ? x : y; }
};

constexpr Vector2::Vector2(const Point2& p) : x(p.x), y(p.y) {}

inline Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
inline Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
inline Vector2 operator-(const Vector2& v) { return {-v.x, -v.y}; }
inline Vector2 operator*(const Vector2& v, double s) { return {v.x * s, v.y * s}; }
inline Vector2 operator*(double s, const Vector2& v) { return v * s; }
// Divides each component (unlike the 3D types, no reciprocal).
inline Vector2 operator/(const Vector2& v, double s) { return {v.x / s, v.y / s}; }

inline Vector2 operator-(const Point2& a, const Point2& b) { return {a.x - b.x, a.y - b.y}; }
inline Point2 operator+(const Point2& p, const Vector2& v) { return {p.x + v.x, p.y + v.y}; }
inline Point2 operator+(const Vector2& v, const Point2& p) { return p + v; }
inline Point2 operator-(const Point2& p, const Vector2& v) { return {p.x - v.x, p.y - v.y}; }
inline Point2 operator+(const Point2& a, const Point2& b) { return {a.x + b.x, a.y + b.y}; }
inline Point2 operator*(const Point2& p, double s) { return {p.x * s, p.y * s}; }
inline Point2 operator*(double s, const Point2& p) { return p * s; }
inline Point2 operator/(const Point2& p, double s) { return {p.x / s, p.y / s}; }

inline bool operator==(const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(const Vector2& a, const Vector2& b) { return !(a == b); }
inline bool operator==(const Point2& a, const Point2& b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(const Point2& a, const Point2& b) { return !(a == b); }

inline double dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
inline double lengthSquared(const Vector2& v) { return v.x * v.x + v.y * v.y; }
inline double length(const Vector2& v) { return std::sqrt(lengthSquared(v)); }

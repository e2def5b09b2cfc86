#pragma once
// A plain polygon mesh as the room-content generator builds it (positions, a
// colour per vertex, faces as rings of vertex indices, the mesh colour), and
// its writer in the viewer's mesh-file form with the colour header.

#include <iosfwd>
#include <vector>

struct Vec3 {
  double x, y, z;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec3 normalized(Vec3 v);

struct Colour {
  double r, g, b;
};

struct ContentMesh {
  std::vector<Vec3> points;
  std::vector<Colour> colours;            // one per point
  std::vector<std::vector<int>> faces;    // rings of 0-based point indices, counter-clockwise seen from outside
  Colour meshColour{0.5, 0.5, 0.5};

  int addVertex(Vec3 p, Colour c);
  void addFace(std::vector<int> ring) { faces.push_back(std::move(ring)); }
};

// A value as it goes into a content file: exactly 0 for rounding noise and
// negative zero, so that the files read cleanly and stay reproducible.
double tidy(double v);

// The colour header ("Colors", the vertex count, one colour per vertex in
// vertex order, "Color", the mesh colour, "end") and then the Vertex and Face
// lines, ids counted from 1.
void writeMeshFile(std::ostream& os, const ContentMesh& mesh);

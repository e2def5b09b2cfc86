/*
 * Gathers a mesh in memory and prints it as text. Indices count from 0 in memory and are raised by
 * one only while printing.
 */
#include "tools/content/ContentMesh.h"

#include <cmath>
#include <ostream>

Vec3 normalized(Vec3 v) {
  double len = std::sqrt(dot(v, v));
  // A vector shorter than 1e-12 comes back unchanged, which avoids dividing by zero; the result
  // then has no unit length.
  return len < 1e-12 ? v : v * (1 / len);
}

int ContentMesh::addVertex(Vec3 p, Colour c) {
  points.push_back(p);
  colours.push_back(c);
  return int(points.size()) - 1;
}

double tidy(double v) { return std::fabs(v) < 1e-9 ? 0.0 : v; }

namespace {

// Colours keep three decimals, so the header never holds an exponent form.
double roundColour(double v) { return tidy(std::round(v * 1000) / 1000); }

void writeColour(std::ostream& os, Colour c) {
  // After rounding, a part is 0 or at least 0.001 in size, which the stream's default format
  // prints without an exponent.
  os << roundColour(c.r) << ' ' << roundColour(c.g) << ' ' << roundColour(c.b);
}

}  // namespace

void writeMeshFile(std::ostream& os, const ContentMesh& mesh) {
  os << "Colors " << mesh.colours.size() << '\n';
  for (Colour c : mesh.colours) {
    writeColour(os, c);
    os << '\n';
  }
  os << "Color ";
  writeColour(os, mesh.meshColour);
  os << " end\n";
  for (size_t i = 0; i < mesh.points.size(); ++i) {
    const Vec3& p = mesh.points[i];
    os << "Vertex " << i + 1 << "  " << tidy(p.x) << ' ' << tidy(p.y) << ' ' << tidy(p.z) << '\n';
  }
  for (size_t f = 0; f < mesh.faces.size(); ++f) {
    os << "Face " << f + 1 << ' ';
    for (int v : mesh.faces[f]) os << ' ' << v + 1;
    os << '\n';
  }
}

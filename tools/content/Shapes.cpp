/*
 * Builds the room's surfaces and solids as polygon meshes. Floor, walls, ball and ring share
 * vertices between neighbouring faces, while box, prism and dodecahedron give each face its own
 * through addFacet, so every face keeps one flat colour. Grids get their facing from the order of
 * their two step vectors; the other shapes pass an outward direction to addOrientedFace, which
 * corrects the winding. The solids are shifted so that they rest on y = 0, which lets a
 * placement's y be the height of the surface below.
 */
#include "tools/content/Shapes.h"

#include <algorithm>
#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;

// The face normal the viewer computes from the first three corners.
Vec3 ringNormal(const ContentMesh& mesh, const std::vector<int>& ring) {
  // The ring needs at least three corners. The result is not unit length, which is enough for a
  // test of its sign.
  Vec3 a = mesh.points[ring[0]], b = mesh.points[ring[1]], c = mesh.points[ring[2]];
  return cross(c - b, a - b);
}

// Adds the ring, turned around when it would face against outward.
void addOrientedFace(ContentMesh& mesh, std::vector<int> ring, Vec3 outward) {
  // Reversing from the second entry keeps the starting corner: 0 1 2 3 becomes 0 3 2 1.
  if (dot(ringNormal(mesh, ring), outward) < 0) std::reverse(ring.begin() + 1, ring.end());
  mesh.addFace(std::move(ring));
}

// A flat face with vertices of its own, facing away from centre.
void addFacet(ContentMesh& mesh, const std::vector<Vec3>& corners, Colour colour, Vec3 centre) {
  std::vector<int> ring;
  Vec3 middle{0, 0, 0};
  for (Vec3 p : corners) {
    ring.push_back(mesh.addVertex(p, colour));
    middle = middle + p * (1.0 / corners.size());
  }
  // The direction from the centre to the face's middle points outward because the solids built
  // this way are convex around that centre.
  addOrientedFace(mesh, ring, middle - centre);
}

// nu x nv quads from origin along the steps u and v; the quads face u x v.
void addGrid(ContentMesh& mesh, Vec3 origin, Vec3 u, Vec3 v, int nu, int nv, Colour colour) {
  // Counting from the present size lets several grids go into one mesh, as makeWalls does.
  int first = int(mesh.points.size());
  for (int j = 0; j <= nv; ++j)
    for (int i = 0; i <= nu; ++i) mesh.addVertex(origin + u * i + v * j, colour);
  // A row holds nu + 1 vertices, so with nu = 24 the vertex at (0, 1) is first + 25.
  auto at = [&](int i, int j) { return first + j * (nu + 1) + i; };
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) mesh.addFace({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
}

Colour mix(Colour a, Colour b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A saturated colour of the given hue (0 ... 1 around the colour wheel).
Colour hueColour(double hue, double saturation, double value) {
  // The hue must not be negative, since fmod keeps the sign. Hue 0.45 gives h = 2.7, so sector 2
  // with f = 0.7.
  double h = std::fmod(hue, 1.0) * 6;
  int sector = int(h);
  double f = h - sector;
  double p = value * (1 - saturation), q = value * (1 - saturation * f), t = value * (1 - saturation * (1 - f));
  switch (sector) {
    case 0: return {value, t, p};
    case 1: return {q, value, p};
    case 2: return {p, value, t};
    case 3: return {p, q, value};
    case 4: return {t, p, value};
    default: return {value, p, q};
  }
}

// Rodrigues' rotation taking the unit vector from onto the unit vector to.
Vec3 rotateOnto(Vec3 p, Vec3 from, Vec3 to) {
  Vec3 axis = cross(from, to);
  double s = std::sqrt(dot(axis, axis)), c = dot(from, to);
  // For parallel vectors the axis has no length and cannot be normalised; equal directions leave p
  // alone, opposite ones negate it.
  if (s < 1e-12) return c > 0 ? p : p * -1;
  axis = axis * (1 / s);
  return p * c + cross(axis, p) * s + axis * (dot(axis, p) * (1 - c));
}

}  // namespace

ContentMesh makeFloor(double halfWidth, int cells, Colour colour) {
  ContentMesh mesh;
  mesh.meshColour = colour;
  // A half width of 3 with 24 cells gives steps of 0.25 and 25 x 25 vertices.
  double step = 2 * halfWidth / cells;
  // z x x = +y: the quads face up.
  addGrid(mesh, {-halfWidth, 0, -halfWidth}, {0, 0, step}, {step, 0, 0}, cells, cells, colour);
  return mesh;
}

ContentMesh makeWalls(double halfWidth, double height, int cells, Colour side, Colour back) {
  ContentMesh mesh;
  mesh.meshColour = side;
  double step = 2 * halfWidth / cells;
  // The row count is rounded to keep cells nearly square, and rise then meets the height exactly:
  // 3 / 0.25 gives 12 rows. The height must be at least half a step, so that rows is not 0.
  int rows = int(std::lround(height / step));
  double rise = height / rows;
  // The walls repeat the vertices along their common corners, so the back colour does not blend
  // into the side colour.
  addGrid(mesh, {-halfWidth, 0, -halfWidth}, {step, 0, 0}, {0, rise, 0}, cells, rows, back);  // faces +z
  addGrid(mesh, {-halfWidth, 0, -halfWidth}, {0, rise, 0}, {0, 0, step}, rows, cells, side);  // faces +x
  addGrid(mesh, {halfWidth, 0, -halfWidth}, {0, 0, step}, {0, rise, 0}, cells, rows, side);   // faces -x
  return mesh;
}

ContentMesh makeBox(Vec3 size, Colour colour) {
  ContentMesh mesh;
  mesh.meshColour = colour;
  Vec3 h = size * 0.5;
  Vec3 centre{0, h.y, 0};
  // Each face: its centre offset and two half edges.
  const Vec3 axes[3] = {{h.x, 0, 0}, {0, h.y, 0}, {0, 0, h.z}};
  for (int a = 0; a < 3; ++a)
    for (int sign = -1; sign <= 1; sign += 2) {
      // Taking the next two axes in cyclic order makes u x v point along +axis; for sign -1
      // addFacet turns the ring around.
      Vec3 c = centre + axes[a] * sign, u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
      // The top and the bottom are a little lighter and darker, so the box's
      // faces tell apart also without lighting.
      double shade = a == 1 ? (sign > 0 ? 1.1 : 0.8) : 1.0 - 0.06 * (a + sign + 1);
      // The sides get 1.0 for -x, 0.88 for +x and -z, and 0.76 for +z. The top's factor 1.1 can
      // pass 1, hence the cap: 0.95 would become 1.045.
      Colour faceColour{std::min(1.0, colour.r * shade), std::min(1.0, colour.g * shade),
                        std::min(1.0, colour.b * shade)};
      addFacet(mesh, {c - u - v, c + u - v, c + u + v, c - u + v}, faceColour, centre);
    }
  return mesh;
}

ContentMesh makeSphere(double radius, int rings, int segments, Colour bottom, Colour top) {
  ContentMesh mesh;
  mesh.meshColour = mix(bottom, top, 0.5);
  Vec3 centre{0, radius, 0};
  auto point = [&](int ring, int segment) {
    // Ring 0 would be the north pole and ring number rings the south pole; both are added as
    // single vertices, so the loop below covers only the rings between.
    double theta = kPi * ring / rings, phi = 2 * kPi * segment / segments;
    return centre + Vec3{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)} * radius;
  };
  auto colourAt = [&](Vec3 p) { return mix(bottom, top, p.y / (2 * radius)); };
  Vec3 northPole = centre + Vec3{0, radius, 0}, southPole = centre - Vec3{0, radius, 0};
  int north = mesh.addVertex(northPole, colourAt(northPole));
  for (int ring = 1; ring < rings; ++ring)
    for (int segment = 0; segment < segments; ++segment) {
      Vec3 p = point(ring, segment);
      mesh.addVertex(p, colourAt(p));
    }
  int south = mesh.addVertex(southPole, colourAt(southPole));
  // The leading 1 skips the north pole, and the remainder closes the seam: with 24 segments, at(1,
  // 24) is at(1, 0), index 1.
  auto at = [&](int ring, int segment) { return 1 + (ring - 1) * segments + segment % segments; };
  auto outward = [&](const std::vector<int>& ring) { return mesh.points[ring[0]] + mesh.points[ring[1]] + mesh.points[ring[2]] - centre * 3; };
  for (int s = 0; s < segments; ++s) {
    std::vector<int> cap{north, at(1, s), at(1, s + 1)};
    addOrientedFace(mesh, cap, outward(cap));
    // With 16 rings this makes 14 bands of two triangles per segment; the triangles at the poles
    // close the ends.
    for (int ring = 1; ring + 1 < rings; ++ring) {
      std::vector<int> upper{at(ring, s), at(ring + 1, s), at(ring + 1, s + 1)};
      std::vector<int> lower{at(ring, s), at(ring + 1, s + 1), at(ring, s + 1)};
      addOrientedFace(mesh, upper, outward(upper));
      addOrientedFace(mesh, lower, outward(lower));
    }
    std::vector<int> base{south, at(rings - 1, s), at(rings - 1, s + 1)};
    addOrientedFace(mesh, base, outward(base));
  }
  return mesh;
}

ContentMesh makeTorus(double majorRadius, double minorRadius, int majorSegments, int minorSegments) {
  ContentMesh mesh;
  mesh.meshColour = hueColour(0.45, 0.7, 0.7);
  for (int i = 0; i < majorSegments; ++i) {
    double u = 2 * kPi * i / majorSegments;
    // The cosine moves the hue from 0.6 at u = 0 to 0.3 on the far side and back, so no colour
    // seam shows where the ring closes.
    Colour colour = hueColour(0.3 + 0.3 * (0.5 + 0.5 * std::cos(u)), 0.7, 0.75);
    for (int j = 0; j < minorSegments; ++j) {
      double v = 2 * kPi * j / minorSegments;
      double ring = majorRadius + minorRadius * std::cos(v);
      mesh.addVertex({ring * std::cos(u), minorRadius + minorRadius * std::sin(v), ring * std::sin(u)}, colour);
    }
  }
  // Both indices wrap, joining the last segment to the first around the ring and around the tube.
  auto at = [&](int i, int j) { return (i % majorSegments) * minorSegments + j % minorSegments; };
  for (int i = 0; i < majorSegments; ++i)
    for (int j = 0; j < minorSegments; ++j) {
      std::vector<int> quad{at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
      // Outward is away from the middle of the tube next to the quad.
      double u = 2 * kPi * (i + 0.5) / majorSegments;
      // The centre of the whole ring would not serve here, because quads on the inner side face
      // towards the hole.
      Vec3 tube{majorRadius * std::cos(u), minorRadius, majorRadius * std::sin(u)};
      Vec3 middle = (mesh.points[quad[0]] + mesh.points[quad[2]]) * 0.5;
      addOrientedFace(mesh, quad, middle - tube);
    }
  return mesh;
}

ContentMesh makePrism(int sides, double radius, double height, Colour colour) {
  ContentMesh mesh;
  mesh.meshColour = colour;
  Vec3 centre{0, height / 2, 0};
  std::vector<Vec3> bottom, top;
  for (int i = 0; i < sides; ++i) {
    double a = 2 * kPi * i / sides;
    bottom.push_back({radius * std::cos(a), 0, radius * std::sin(a)});
    top.push_back({radius * std::cos(a), height, radius * std::sin(a)});
  }
  // Both end rings run in the same sense, which faces down; addFacet reverses the top one.
  addFacet(mesh, bottom, mix(colour, {0, 0, 0}, 0.3), centre);
  addFacet(mesh, top, mix(colour, {1, 1, 1}, 0.25), centre);
  for (int i = 0; i < sides; ++i) {
    int k = (i + 1) % sides;
    // The factor runs from 1.0 at side 0 to 0.8 opposite; six sides get 1.0, 0.95, 0.85, 0.8, 0.85
    // and 0.95.
    double shade = 0.9 + 0.1 * std::cos(2 * kPi * i / sides);
    addFacet(mesh, {bottom[i], bottom[k], top[k], top[i]}, mix({0, 0, 0}, colour, shade), centre);
  }
  return mesh;
}

ContentMesh makeDodecahedron(double radius) {
  const double phi = (1 + std::sqrt(5.0)) / 2;
  std::vector<Vec3> corners;
  for (int sx = -1; sx <= 1; sx += 2)
    for (int sy = -1; sy <= 1; sy += 2) {
      for (int sz = -1; sz <= 1; sz += 2) corners.push_back({double(sx), double(sy), double(sz)});
      // With the eight cube corners these make 20, all at distance sqrt(3) from the origin,
      // because 1/phi² + phi² = 3. Dividing by sqrt(3) below therefore makes radius the distance
      // from centre to corner.
      corners.push_back({0, sx / phi, sy * phi});
      corners.push_back({sx / phi, sy * phi, 0});
      corners.push_back({sx * phi, 0, sy / phi});
    }
  // The face directions are the corners of the dual icosahedron; the first
  // one is turned to point straight down, so the solid rests on that face.
  std::vector<Vec3> directions;
  for (int s1 = -1; s1 <= 1; s1 += 2)
    for (int s2 = -1; s2 <= 1; s2 += 2) {
      directions.push_back(normalized({0, s1 * phi, double(s2)}));
      directions.push_back(normalized({double(s2), 0, s1 * phi}));
      directions.push_back(normalized({s1 * phi, double(s2), 0}));
    }
  const Vec3 down{0, -1, 0}, rest = directions[0];
  const double scale = radius / std::sqrt(3.0);
  double lowest = 0;
  for (Vec3& p : corners) {
    p = rotateOnto(p, rest, down) * scale;
    lowest = std::min(lowest, p.y);
  }
  // Lifting the corners by the lowest y puts the resting face on the floor and the centre at
  // -lowest, about 0.302 for radius 0.38.
  for (Vec3& p : corners) p.y -= lowest;
  Vec3 centre{0, -lowest, 0};

  ContentMesh mesh;
  mesh.meshColour = hueColour(0.78, 0.55, 0.75);
  for (size_t f = 0; f < directions.size(); ++f) {
    // The direction needs the same turn as the corners, or it would no longer match a face.
    Vec3 n = rotateOnto(directions[f], rest, down);
    // The five corners farthest along n, in order around n.
    std::vector<Vec3> face;
    double best = -1e30;
    // The five corners of a face lie equally far along n except for rounding, so the selection
    // below allows 1e-9.
    for (Vec3 p : corners) best = std::max(best, dot(p - centre, n));
    for (Vec3 p : corners)
      if (dot(p - centre, n) > best - 1e-9) face.push_back(p);
    // u points from the face's middle to its first corner and v completes the plane, so growing
    // angles run counter-clockwise seen from outside.
    Vec3 u = normalized(face[0] - centre - n * dot(face[0] - centre, n)), v = cross(n, u);
    // The corners lie near 0, ±72 and ±144 degrees, well away from the jump of atan2 at 180, so
    // rounding cannot change their order.
    std::sort(face.begin(), face.end(), [&](Vec3 a, Vec3 b) {
      return std::atan2(dot(a - centre, v), dot(a - centre, u)) < std::atan2(dot(b - centre, v), dot(b - centre, u));
    });
    addFacet(mesh, face, hueColour(double(f) / directions.size(), 0.6, 0.85), centre);
  }
  return mesh;
}

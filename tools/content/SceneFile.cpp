/*
 * Turns lights, a camera and placed meshes into the text of a scene file. The light and look-at
 * functions only compute values, which the caller gathers and hands to writeSceneFile; that
 * function prints them in a fixed order, with each count ahead of the items it counts.
 */
#include "tools/content/SceneFile.h"

#include <cmath>
#include <ostream>

namespace {

Quat fromAxisAngle(Vec3 axis, double angle) {
  // The axis must have unit length, or the quaternion would not be a pure turn.
  double s = std::sin(angle / 2);
  return {s * axis.x, s * axis.y, s * axis.z, std::cos(angle / 2)};
}

Quat operator*(Quat a, Quat b) {
  Vec3 av{a.x, a.y, a.z}, bv{b.x, b.y, b.z};
  // In a product a * b the turn b acts first, then a.
  Vec3 v = bv * a.w + av * b.w + cross(av, bv);
  return {v.x, v.y, v.z, a.w * b.w - dot(av, bv)};
}

// v in the frame that q turns: the vector part of conj(q) (v, 0) q.
Vec3 rotateInverse(Quat q, Vec3 v) {
  Quat r = Quat{-q.x, -q.y, -q.z, q.w} * Quat{v.x, v.y, v.z, 0} * q;
  return {r.x, r.y, r.z};
}

// This ends in blanks, not a line break, so the next light, LIGHTSEND or the next record's name
// continues on the same line.
void writeRgb(std::ostream& os, Colour c) { os << c.r << ' ' << c.g << ' ' << c.b << "  "; }

void writeLight(std::ostream& os, const SceneLight& l) {
  os << tidy(l.position.x) << ' ' << tidy(l.position.y) << ' ' << tidy(l.position.z) << ' ';
  os << tidy(l.direction.x) << ' ' << tidy(l.direction.y) << ' ' << tidy(l.direction.z) << ' ';
  os << (l.kind == SceneLight::spot ? "s " : "d ") << l.exponent << ' ' << l.cutoff << ' ';
  os << "1 0 0 t f\n";  // no attenuation; on; fixed in the world
  writeRgb(os, l.diffuse);
  writeRgb(os, l.specular);
}

void writeCamera(std::ostream& os, const SceneCamera& c) {
  os << tidy(c.eye.x) << ' ' << tidy(c.eye.y) << ' ' << tidy(c.eye.z) << ' ';
  const Quat& q = c.orientation;
  os << tidy(q.x) << ' ' << tidy(q.y) << ' ' << tidy(q.z) << ' ' << tidy(q.w) << ' ';
  os << c.focusDistance << ' ' << c.fieldOfView << ' ' << c.nearPlane << ' ' << c.farPlane;
  os << " t 0 0 " << c.width << ' ' << c.height << " 1 0\n";  // perspective, no centre shift, no skew
}

// The transform row by row: one blank after every number, two more after
// every fourth.
void writeTransform(std::ostream& os, double s, Vec3 t) {
  // The translation fills the last column and is not scaled: scale 0.5 with x offset -1.85 gives
  // the first row 0.5 0 0 -1.85.
  const double rows[4][4] = {{s, 0, 0, tidy(t.x)}, {0, s, 0, tidy(t.y)}, {0, 0, s, tidy(t.z)}, {0, 0, 0, 1}};
  for (const auto& row : rows) {
    for (double v : row) os << v << ' ';
    os << "  ";
  }
  os << '\n';
}

}  // namespace

SceneLight directionalLight(Vec3 toLight, Colour diffuse, Colour specular) {
  // Only the direction is normalised; {0.6, 1, 0.5} keeps its length of about 1.27 in the
  // position.
  return {SceneLight::directional, toLight * -1, normalized(toLight), diffuse, specular, 1, 180};
}

SceneLight spotLight(Vec3 position, Vec3 direction, Colour diffuse, Colour specular, double exponent,
                     double cutoff) {
  return {SceneLight::spot, position, normalized(direction), diffuse, specular, exponent, cutoff};
}

Quat lookAtOrientation(Vec3 eye, Vec3 target, Vec3 up) {
  Vec3 k = normalized(eye - target);  // the camera's +z in the world
  // Removing the part of up along k leaves a vector square to the view, so the roll below can be
  // measured in one plane.
  Vec3 u = normalized(up - k * dot(k, up));
  // A turn by a about y takes +z to (sin a, 0, cos a), hence atan2(x, z).
  Quat q1 = fromAxisAngle({0, 1, 0}, std::atan2(k.x, k.z));
  Vec3 k1 = rotateInverse(q1, k), u1 = rotateInverse(q1, u);
  // With the first turn undone, k1 has no x part, so a single turn about x brings +z onto it.
  Quat q2 = fromAxisAngle({1, 0, 0}, std::atan2(-k1.y, k1.z));
  Vec3 u2 = rotateInverse(q2, u1);
  // What remains is roll about the view axis; it comes out as 0 when up is the y axis itself.
  Quat q3 = fromAxisAngle({0, 0, 1}, std::atan2(-u2.x, u2.y));
  return (q1 * q2) * q3;
}

void writeSceneFile(std::ostream& os, Colour ambient, const std::vector<SceneLight>& lights,
                    const SceneCamera& camera, const std::vector<SceneRecord>& records) {
  os << "LIGHTS\n";
  writeRgb(os, ambient);
  os << "t " << lights.size() << '\n';  // local viewer
  for (const SceneLight& l : lights) writeLight(os, l);
  os << "LIGHTSEND\n";
  writeCamera(os, camera);
  os << records.size() << '\n';
  for (const SceneRecord& r : records) {
    os << r.name << '\n';
    writeTransform(os, r.scale, r.translation);
    writeRgb(os, r.colour);
  }
}

/*
 * Turns a light's fields into fixed-function OpenGL state or a visible marker. The init calls
 * overwrite type, position, spot values and, through setColorsAndAttenuation, the rest of the
 * shading data, so they also work on a light already in use. applyGL and draw then pick by type
 * which of these fields count, and both need a current OpenGL context.
 */
#include "duro/Light.h"

#include "gl/ColorSetters.h"

namespace {

// With w = 0 OpenGL takes x, y, z as the direction towards an infinitely distant light, which is
// not attenuated; with w = 1 they are a place.
void lightPosition(GLenum light, double x, double y, double z, double w) {
  const GLfloat v[4] = {GLfloat(x), GLfloat(y), GLfloat(z), GLfloat(w)};
  glLightfv(light, GL_POSITION, v);
}

// OpenGL reads three floats here; the fourth only fills the array.
void spotDirection(GLenum light, const Vector3& d) {
  const GLfloat v[4] = {GLfloat(d.x), GLfloat(d.y), GLfloat(d.z), 0};
  glLightfv(light, GL_SPOT_DIRECTION, v);
}

// OpenGL accepts exponents from 0 to 128, and cutoffs from 0 to 90 or exactly 180, which means no
// cone.
void spot(GLenum light, double exponent, double cutoff) {
  glLightf(light, GL_SPOT_EXPONENT, GLfloat(exponent));
  glLightf(light, GL_SPOT_CUTOFF, GLfloat(cutoff));
}

}  // namespace

void Light::setColorsAndAttenuation(const Vector3& dir, const Rgb& diffuseColor, const Rgb& specularColor,
                                    double c, double l, double q) {
  direction = normalize(dir);
  diffuse = diffuseColor;
  specular = specularColor;
  constantAttenuation = c;
  linearAttenuation = l;
  quadraticAttenuation = q;
}

void Light::initDirectional(const Vector3& dir, const Rgb& diffuseColor, const Rgb& specularColor, double c,
                            double l, double q) {
  type = kDirectional;
  // Only the marker starts here; applyGL sends the direction instead. For dir (0, 0, 2) the marker
  // runs from (0, 0, -2) to (0, 0, 8).
  position = Point3(-dir);
  setColorsAndAttenuation(dir, diffuseColor, specularColor, c, l, q);
  spotExponent = 1;
  spotCutoff = 180;
}

void Light::initSpot(const Point3& pos, const Vector3& dir, const Rgb& diffuseColor, const Rgb& specularColor,
                     double exponent, double cutoff, double c, double l, double q) {
  type = kSpot;
  position = pos;
  setColorsAndAttenuation(dir, diffuseColor, specularColor, c, l, q);
  // The comparisons are written so that a NaN falls to 0.
  spotExponent = exponent >= 0 ? (exponent > 128 ? 128 : exponent) : 0;
  spotCutoff = cutoff >= 0 ? (cutoff > 90 ? 90 : cutoff) : 0;
}

void Light::applyGL(GLenum light) const {
  if (!on) {
    glDisable(light);
    return;
  }
  glEnable(light);
  const GLfloat black[4] = {0, 0, 0, 1};
  // Ambient light comes from the light model alone, so no light adds its own.
  glLightfv(light, GL_AMBIENT, black);
  setLightColor(light, GL_DIFFUSE, diffuse);
  setLightColor(light, GL_SPECULAR, specular);
  switch (type) {
    case kPoint:
      lightPosition(light, position.x, position.y, position.z, 1);
      // Fixed values, not the stored ones, clear any cone an earlier spot left under this light
      // number.
      spot(light, 1, 180);
      spotDirection(light, -Vector3(position));
      break;
    case kDirectional:
      spot(light, 1, 180);
      lightPosition(light, direction.x, direction.y, direction.z, 0);
      spotDirection(light, direction);
      break;
    case kSpot:
      lightPosition(light, position.x, position.y, position.z, 1);
      spotDirection(light, direction);
      spot(light, spotExponent, spotCutoff);
      break;
    default:
      break;
  }
  glLightf(light, GL_CONSTANT_ATTENUATION, GLfloat(constantAttenuation));
  glLightf(light, GL_LINEAR_ATTENUATION, GLfloat(linearAttenuation));
  glLightf(light, GL_QUADRATIC_ATTENUATION, GLfloat(quadraticAttenuation));
  glEnable(light);
}

void Light::draw() const {
  if (!on) return;
  setMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, diffuse, 1);
  glLineWidth(4);
  glPointSize(8);
  const Point3 tip = position + 10 * direction;
  if (type == kPoint || type == kSpot) {
    glBegin(GL_POINTS);
    glVertex3d(position.x, position.y, position.z);
    glEnd();
  }
  if (type == kDirectional || type == kSpot) {
    // Material changes are allowed between glBegin and glEnd, so the two ends of the line can
    // differ in colour.
    glBegin(GL_LINES);
    glVertex3d(position.x, position.y, position.z);
    // A directional marker shades from the light's colour to red at its tip.
    if (type == kDirectional) setMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, Rgb(1, 0, 0), 1);
    glVertex3d(tip.x, tip.y, tip.z);
    glEnd();
  }
}

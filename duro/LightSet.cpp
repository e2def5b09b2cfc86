/*
 * Keeps the light list in step with OpenGL's light numbers and with the text block of scene files.
 * The add calls and read number lights by their place, and that index picks the OpenGL light in
 * loadGroup. Camera-fixed and world-fixed lights are loaded by separate calls because OpenGL
 * transforms a light by the matrix current when it is loaded. write and readLight must agree on
 * the order of fields.
 */
#include "duro/LightSet.h"

#include <cctype>
#include <istream>
#include <ostream>

namespace {

void lightModelAmbient(const Rgb& c) {
  const GLfloat v[4] = {GLfloat(c.r), GLfloat(c.g), GLfloat(c.b), 1};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, v);
}

// Skips one whitespace-separated word of any length without storing it.
void skipWord(std::istream& is) {
  if (!(is >> std::ws)) return;
  std::istream::int_type c;
  while ((c = is.peek()) != std::istream::traits_type::eof() && !std::isspace(c)) is.get();
}

char flag(bool b) { return b ? 't' : 'f'; }

// The space belongs to the string, so write adds no separator after it.
const char* typeLetter(int type) {
  switch (type) {
    case Light::kPoint:
      return "p ";
    case Light::kDirectional:
      return "d ";
    case Light::kSpot:
      return "s ";
    default:
      return "";
  }
}

// One light entry; fields missing from the stream keep the light's values.
bool readLight(std::istream& is, Light& l) {
  // Extraction into a char skips white space first, so these one-letter fields need no separate
  // handling.
  char type = 0, on = 0, cameraRelative = 0;
  is >> l.position.x >> l.position.y >> l.position.z >> l.direction.x >> l.direction.y >> l.direction.z >> type;
  is >> l.spotExponent >> l.spotCutoff >> l.constantAttenuation >> l.linearAttenuation >> l.quadraticAttenuation;
  is >> on >> cameraRelative >> l.diffuse >> l.specular;
  // The light may be partly overwritten by now, so the caller passes a copy and drops it on
  // failure.
  if (!is) return false;
  // Any other letter leaves the type as it was. Spot values are likewise taken as read, without
  // the clamp of initSpot.
  if (type == 'p') l.type = Light::kPoint;
  if (type == 'd') l.type = Light::kDirectional;
  if (type == 's') l.type = Light::kSpot;
  l.on = on == 't';
  l.cameraRelative = cameraRelative == 't';
  return true;
}

}  // namespace

void LightSet::addDirectional(const Vector3& dir, const Rgb& diffuse, const Rgb& specular, double c, double l,
                              double q) {
  Light light;
  light.initDirectional(dir, diffuse, specular, c, l, q);
  // Taken before the push, so the count is the place the light is about to get: 0 for the first.
  light.index = count();
  lights.push(light);
}

void LightSet::addSpot(const Point3& pos, const Vector3& dir, const Rgb& diffuse, const Rgb& specular,
                       double exponent, double cutoff, double c, double l, double q) {
  Light light;
  light.initSpot(pos, dir, diffuse, specular, exponent, cutoff, c, l, q);
  light.index = count();
  lights.push(light);
}

// Appends without clearing. The spot aims from (1, 1.2, 1.25) through (0, 0.2, 0).
void LightSet::addDefaultLights() {
  const Rgb grey(0.5, 0.5, 0.5), black(0, 0, 0);
  setAmbient(Rgb(0.2, 0.2, 0.2));
  addDirectional(Vector3(1, 1, -0.5), grey, black, 1, 0, 0);
  addDirectional(Vector3(-1, -1, 0.5), grey, black, 1, 0, 0);
  // The cutoff of 180 is stored as 90 by the spot clamp.
  addSpot(Point3(1, 1.2, 1.25), Vector3(-1, -1, -1.25), grey, grey, 1, 180, 1, 0, 0);
}

int LightSet::countOn() const {
  int n = 0;
  for (const Light& l : lights) n += l.on;
  return n;
}

// The lighting model is set for either group, so neither call relies on the other for it. Lights
// of the other group are left untouched, and a number no longer in the list keeps its state until
// resetGLLights.
void LightSet::loadGroup(bool cameraRelative) const {
  // Lighting needs unit normals, which a scaling model-view matrix would otherwise spoil.
  glEnable(GL_NORMALIZE);
  lightModelAmbient(ambient);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, localViewer);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
  for (const Light& l : lights)
    if (l.cameraRelative == cameraRelative) l.apply();
  glEnable(GL_LIGHTING);
}

void LightSet::enableCameraLights() const { loadGroup(true); }

void LightSet::enableWorldLights() const {
  loadGroup(false);
  glEnable(GL_NORMALIZE);
}

void LightSet::resetGLLights() const {
  const GLfloat black[4] = {0, 0, 0, 1};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
  // Goes through the OpenGL numbers rather than the list, so lights since removed from the list
  // are switched off too.
  for (GLenum light = GL_LIGHT0; light <= GL_LIGHT7; ++light) {
    glLightfv(light, GL_AMBIENT, black);
    glLightfv(light, GL_DIFFUSE, black);
    glLightfv(light, GL_SPECULAR, black);
    glDisable(light);
  }
}

void LightSet::drawLights() const {
  for (const Light& l : lights) l.draw();
}

void LightSet::write(std::ostream& os) const {
  os << "LIGHTS\n" << ambient << flag(localViewer) << ' ' << count() << "\n";
  for (const Light& l : lights) {
    os << l.position.x << ' ' << l.position.y << ' ' << l.position.z << ' ';
    os << l.direction.x << ' ' << l.direction.y << ' ' << l.direction.z << ' ';
    os << typeLetter(l.type) << l.spotExponent << ' ' << l.spotCutoff << ' ';
    os << l.constantAttenuation << ' ' << l.linearAttenuation << ' ' << l.quadraticAttenuation << ' ';
    os << flag(l.on) << ' ' << flag(l.cameraRelative) << '\n';
    os << l.diffuse << l.specular;
  }
  os << "LIGHTSEND\n";
}

bool LightSet::read(std::istream& is) {
  Rgb readAmbient;
  char readLocalViewer = 0;
  long long n = 0;
  // The opening word is skipped whatever it says.
  skipWord(is);
  // Read into locals first, so that a failed header leaves the members alone.
  if (!(is >> readAmbient.r >> readAmbient.g >> readAmbient.b >> readLocalViewer >> n)) return false;
  ambient = readAmbient;
  localViewer = readLocalViewer == 't';

  // Entries are read one by one, so a large count in a short block costs no
  // more than the lights the block holds.
  Array<Light> readLights;
  for (long long i = 0; i < n; ++i) {
    // The old list stays in place during the loop. Its light at this place is the starting point,
    // which matters when the type letter is unknown.
    Light l = i < count() ? lights[i] : Light();
    if (!readLight(is, l)) break;
    l.index = static_cast<int>(i);
    readLights.push(l);
  }
  // Comes before the stream test, so a block announcing 3 lights but holding 2 leaves those 2 in
  // the list and returns false.
  lights = readLights;
  if (!is) return false;
  skipWord(is);
  // Takes the newline after the closing word; if the stream ends right at that word, this fails
  // and read returns false.
  is.get();
  return static_cast<bool>(is);
}

#pragma once
// One OpenGL light of the scene (point, directional or spot) with its loading
// into OpenGL and its marker, and the camera a light sees the scene with for
// shadow maps.

#include <GL/gl.h>

#include "geometry/Geometry.h"
#include "geometry/Rgb.h"

struct Light {
  enum Type { kPoint = 0, kDirectional = 1, kSpot = 2 };

  // A directional light: direction = normalize(dir), position = -dir.
  // On, cameraRelative and index stay as they are (also for initSpot).
  void initDirectional(const Vector3& dir, const Rgb& diffuseColor, const Rgb& specularColor, double c, double l,
                       double q);
  // A spot light; the exponent is clamped to [0, 128] and the cutoff to
  // [0, 90] (a value below 0, or not a number, becomes 0).
  void initSpot(const Point3& pos, const Vector3& dir, const Rgb& diffuseColor, const Rgb& specularColor,
                double exponent, double cutoff, double c, double l, double q);

  // Loads the light as OpenGL light `light`, in the current model-view matrix;
  // a light that is off is only disabled.
  void applyGL(GLenum light) const;
  // Loads the light under its own number, GL_LIGHT0 + index.
  void apply() const { applyGL(GL_LIGHT0 + index); }
  // The marker: a point at the light, a line along its direction, or both.
  // Leaves the line width, point size and material changed.
  void draw() const;

  // For directional lights the negated direction that was passed in.
  Point3 position{0, 0, 1};
  // Unit length when set by the init calls, as read otherwise.
  Vector3 direction{0, 0, -1};
  Rgb diffuse{1, 1, 1};
  Rgb specular{1, 1, 1};
  double spotExponent = 1;
  double spotCutoff = 180;  // degrees
  double constantAttenuation = 1;
  double linearAttenuation = 0;
  double quadraticAttenuation = 0;
  bool cameraRelative = false;  // loaded in eye coordinates, moves with the camera
  bool on = true;
  int type = kDirectional;
  int index = 0;  // the OpenGL light number less GL_LIGHT0

 private:
  // The part the two init calls share: unit direction, colours, attenuation.
  void setColorsAndAttenuation(const Vector3& dir, const Rgb& diffuseColor, const Rgb& specularColor, double c,
                               double l, double q);
};

// A vector perpendicular to v, made from its components (zero for zero v).
Vector3 perpendicular(const Vector3& v);

// World to clip matrix of a camera at the light aimed at the scene box with
// the given centre and size: perspective for point and spot lights (twice the
// cutoff angle, at most 135 degrees), parallel for directional lights. Depth
// runs from 0 at its near plane to 1 at its far plane.
Matrix4 shadowCameraMatrix(const Light& light, const Point3& centre, const Vector3& size);

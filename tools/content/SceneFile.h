#pragma once
// The scene file of the room: the light block, the camera line and the
// placed meshes, and the look-at that gives the camera its orientation.

#include <iosfwd>
#include <string>
#include <vector>

#include "tools/content/ContentMesh.h"

struct SceneLight {
  enum Kind { directional, spot } kind;
  Vec3 position;   // spot: where it stands; directional: the negated toward-light direction
  Vec3 direction;  // spot: where it shines; directional: toward the light; unit length
  Colour diffuse, specular;
  double exponent, cutoff;  // spot exponent and cutoff angle in degrees (180 for directional)
};

// A directional light shining from toLight, as the viewer's own constructor
// stores it (position = -toLight, direction = toLight normalised).
SceneLight directionalLight(Vec3 toLight, Colour diffuse, Colour specular);
SceneLight spotLight(Vec3 position, Vec3 direction, Colour diffuse, Colour specular, double exponent, double cutoff);

struct Quat {
  double x, y, z, w;  // vector part first
};

struct SceneCamera {
  Vec3 eye;
  Quat orientation;            // turns camera axes into world axes
  double focusDistance;
  double fieldOfView;          // horizontal, radians
  double nearPlane, farPlane;
  int width, height;           // the view's size in pixels
};

// The orientation of a camera at eye that looks at target with up as near to
// its +y as possible; the camera looks down its -z axis. Built from three
// turns, about y, then x, then z, as the viewer's own look-at does.
Quat lookAtOrientation(Vec3 eye, Vec3 target, Vec3 up);

struct SceneRecord {
  std::string name;   // mesh file, relative to the viewer's working directory
  double scale;       // uniform, about the mesh origin
  Vec3 translation;   // applied after the scale
  Colour colour;
};

void writeSceneFile(std::ostream& os, Colour ambient, const std::vector<SceneLight>& lights,
                    const SceneCamera& camera, const std::vector<SceneRecord>& records);

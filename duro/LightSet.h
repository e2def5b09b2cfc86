#pragma once
// The scene's lights with the global ambient colour and the local-viewer
// switch: loading them into OpenGL each frame (camera-fixed and world-fixed
// groups), their markers, and the light block of scene files.

#include <iosfwd>

#include "duro/Light.h"
#include "utils/Mesh_Array.h"

class LightSet {
 public:
  // Append a light initialised by initDirectional / initSpot, numbered by its
  // place in the list.
  void addDirectional(const Vector3& dir, const Rgb& diffuse, const Rgb& specular, double c, double l, double q);
  void addSpot(const Point3& pos, const Vector3& dir, const Rgb& diffuse, const Rgb& specular, double exponent,
               double cutoff, double c, double l, double q);

  // The lights a new scene starts with: two grey directional lights from
  // opposite sides and a white-specular spot, all on and world-fixed, with
  // ambient (0.2, 0.2, 0.2).
  void addDefaultLights();

  void setAmbient(const Rgb& color) { ambient = color; }
  int count() const { return lights.num(); }
  int countOn() const;
  void clear() { lights.clear(); }

  // The lighting model and the camera-relative lights; called with identity
  // matrices so that these lights keep their place relative to the eye.
  void enableCameraLights() const;
  // The lighting model and the world-fixed lights; called after the camera.
  void enableWorldLights() const;
  // All eight OpenGL lights off and black, and no global ambient light.
  void resetGLLights() const;
  void drawLights() const;

  // The block from "LIGHTS\n" to "LIGHTSEND\n".
  void write(std::ostream& os) const;
  // Reads a block as write puts it. The lights read in full replace the list
  // (a light cut short is dropped); a negative count reads none. When the
  // header cannot be read nothing changes. False when the block was not
  // read to its end.
  bool read(std::istream& is);

  bool localViewer = true;
  Rgb ambient{0.2, 0.2, 0.2};
  Array<Light> lights;  // a light's place in the list is its index

 private:
  void loadGroup(bool cameraRelative) const;
};

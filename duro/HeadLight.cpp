#include "duro/HeadLight.h"

int addHeadLight(LightSet& set) {
  if (set.count() >= kMostLights) return -1;
  // White diffuse light with a little specular: bright enough on its own,
  // and not washing out the scene's other lights.
  // A directional light goes to OpenGL with its direction as the position,
  // the way towards the light: +z in eye coordinates is towards the eye.
  set.addDirectional(Vector3(0, 0, 1), Rgb(0.7, 0.7, 0.7), Rgb(0.2, 0.2, 0.2), 1, 0, 0);
  Light& light = set.lights.last();
  light.cameraRelative = true;
  return light.index;
}

void removeLight(LightSet& set, int index) {
  if (index < 0 || index >= set.count()) return;
  Array<Light>& lights = set.lights;
  for (int i = index; i + 1 < lights.num(); ++i) {
    lights[i] = lights[i + 1];
    lights[i].index = i;
  }
  lights.setSize(lights.num() - 1);
}

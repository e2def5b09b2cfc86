/*
 * Overwrites OpenGL's viewport and both matrices from a camera, so repeated calls do not
 * accumulate.
 */
#include "gl/CameraGL.h"

#include <GL/gl.h>

#include "camera/Camera.h"

void applyCameraViewport(const Camera& camera) {
  glViewport(0, 0, camera.width, camera.height);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixd(camera.projection.data());
  glMultMatrixd(camera.scale.data());
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(camera.rotation.data());
  // Multiplied on the right, so vertices are translated before being rotated.
  glMultMatrixd(camera.translation.data());
}

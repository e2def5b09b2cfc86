// Loading the camera into OpenGL: the only part of the camera that needs a
// current context.

#include <GL/gl.h>

#include "camera/Camera.h"

void Camera::applyViewport() const {
  glViewport(0, 0, width, height);
  loadMatrices();
}

void Camera::loadMatrices() const {
  loadProjection();
  loadModelView();
}

void Camera::loadProjection() const {
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixd(projection.data());
  glMultMatrixd(scale.data());
}

void Camera::loadModelView() const {
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(rotation.data());
  glMultMatrixd(translation.data());
}

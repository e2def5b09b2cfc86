/*
 * Narrows colours to four floats in a temporary array, which lives until the OpenGL call has
 * returned; OpenGL copies the values, so nothing needs to outlast the call.
 */
#include "gl/ColorSetters.h"

namespace {

// Components are passed on as they are, without clamping to [0, 1].
struct Float4 {
  GLfloat v[4];
  Float4(const Rgb& c, double alpha)
      : v{static_cast<GLfloat>(c.r), static_cast<GLfloat>(c.g), static_cast<GLfloat>(c.b),
          static_cast<GLfloat>(alpha)} {}
};

}  // namespace

void setMaterial(GLenum face, GLenum pname, const Rgb& color, double alpha) {
  glMaterialfv(face, pname, Float4(color, alpha).v);
}

void setColor(const Rgb& color, double alpha) { glColor4fv(Float4(color, alpha).v); }

void setLightColor(GLenum light, GLenum pname, const Rgb& color) { glLightfv(light, pname, Float4(color, 1).v); }

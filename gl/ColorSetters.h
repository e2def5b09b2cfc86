#pragma once
// The one place where the program's double-precision colours become the four
// floats OpenGL takes for materials, the current colour and light colours.

#include <GL/gl.h>

#include "geometry/Rgb.h"

// glMaterialfv(face, pname, (r, g, b, alpha)).
void setMaterial(GLenum face, GLenum pname, const Rgb& color, double alpha);
// glColor4fv((r, g, b, alpha)).
void setColor(const Rgb& color, double alpha);
// glLightfv(light, pname, (r, g, b, 1)); the alpha of a light colour plays no
// part in OpenGL lighting, so it is always 1.
void setLightColor(GLenum light, GLenum pname, const Rgb& color);

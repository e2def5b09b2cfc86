#pragma once
// The light passes' shadowing on drivers without register combiners: a small
// fragment program (GLSL 1.20) over the fixed-function vertex stage. The
// fixed-function lighting gives the diffuse colour P (primary) and, with
// separate specular colour, the specular colour Q (secondary); the program
// writes T * (K + (1 - K) * S) * P + S * Q with S the compared depth texture
// on unit 0 and T the mesh texture on unit 1 (or 1).

#include <GL/gl.h>

class PortableShadowProgram {
 public:
  // Compiles and links the program in the current context; false (and
  // nothing kept) when the driver cannot run it.
  bool create();
  bool ready() const { return program_ != 0; }
  // Starts the light passes: the program in use with the fraction K of the
  // diffuse light that hidden points keep, and no mesh texture.
  void begin(float keptDiffuse);
  // Whether the meshes drawn next multiply their diffuse light by the
  // texture on unit 1.
  void setTextured(bool textured);
  // Back to fixed-function fragments.
  void end();

 private:
  GLuint program_ = 0;
  GLint keptDiffuseLocation_ = -1;
  GLint texturedLocation_ = -1;
};

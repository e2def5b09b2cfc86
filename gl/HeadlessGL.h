#pragma once
// An offscreen desktop OpenGL context (compatibility profile, so immediate mode
// works) on EGL's surfaceless platform: a pbuffer with RGBA8 and a 24-bit depth
// buffer. Used by GL tests, benchmarks and headless rendering.

#include <EGL/egl.h>
#include <GL/gl.h>

#include <cstdint>
#include <string>
#include <vector>

class HeadlessGL {
 public:
  // Creates and makes current a context of width x height pixels.
  // On failure ok() is false and error() says why.
  HeadlessGL(int width, int height);
  ~HeadlessGL();
  HeadlessGL(const HeadlessGL&) = delete;
  HeadlessGL& operator=(const HeadlessGL&) = delete;

  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Makes this context current again (after another one was used).
  bool makeCurrent();

  // Reads the colour buffer as RGBA bytes, bottom row first (OpenGL's order).
  std::vector<std::uint8_t> readPixels() const;
  // The RGBA value at (x, y), with y counted from the bottom row.
  struct Rgba {
    std::uint8_t r, g, b, a;
  };
  Rgba pixel(int x, int y) const;

 private:
  bool fail(const std::string& what);

  int width_;
  int height_;
  bool ok_ = false;
  std::string error_;
  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLContext context_ = EGL_NO_CONTEXT;
  EGLSurface surface_ = EGL_NO_SURFACE;
};

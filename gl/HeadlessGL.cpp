/*
 * Builds an offscreen OpenGL context step by step: display, configuration, context, pbuffer, then
 * making it current. The first step that fails records a message and ends the constructor without
 * throwing, so callers check ok() before drawing. Handles obtained up to then stay in the members
 * for the destructor to release. Pixel reads go to whichever context is current, so makeCurrent()
 * must come first after another one was used.
 */
#include "gl/HeadlessGL.h"

#include <EGL/eglext.h>

#include <cstring>

namespace {

// The surfaceless platform needs no display server and no GPU; Mesa serves it
// with its software renderer.
EGLDisplay openSurfacelessDisplay() {
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  // The lookup can give null where the extension is absent; that case and a refused platform both
  // fall through to the default display.
  if (getPlatformDisplay) {
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display != EGL_NO_DISPLAY) return display;
  }
  return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

}  // namespace

HeadlessGL::HeadlessGL(int width, int height) : width_(width), height_(height) {
  if (width <= 0 || height <= 0) {
    fail("size must be positive");
    return;
  }
  display_ = openSurfacelessDisplay();
  if (display_ == EGL_NO_DISPLAY) {
    fail("no EGL display");
    return;
  }
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display_, &major, &minor)) {
    // Cleared so that the destructor returns early instead of using a display that was never
    // initialised.
    display_ = EGL_NO_DISPLAY;
    fail("eglInitialize failed");
    return;
  }
  // EGL creates OpenGL ES contexts unless told otherwise, so this has to precede
  // eglCreateContext().
  if (!eglBindAPI(EGL_OPENGL_API)) {
    fail("desktop OpenGL is not available through EGL");
    return;
  }
  const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                  EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                  EGL_DEPTH_SIZE, 24, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // eglChooseConfig() can succeed with no match, hence the separate test of count.
  if (!eglChooseConfig(display_, configAttribs, &config, 1, &count) || count < 1) {
    fail("no RGBA8 pbuffer configuration with a 24-bit depth buffer");
    return;
  }
  const EGLint contextAttribs[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                   EGL_NONE};
  context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttribs);
  if (context_ == EGL_NO_CONTEXT) {
    fail("eglCreateContext failed for a compatibility profile");
    return;
  }
  const EGLint surfaceAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  surface_ = eglCreatePbufferSurface(display_, config, surfaceAttribs);
  if (surface_ == EGL_NO_SURFACE) {
    fail("eglCreatePbufferSurface failed");
    return;
  }
  if (!makeCurrent()) {
    fail("eglMakeCurrent failed");
    return;
  }
  glViewport(0, 0, width, height);
  ok_ = true;
}

HeadlessGL::~HeadlessGL() {
  if (display_ == EGL_NO_DISPLAY) return;
  // EGL puts off destroying a context or surface that is still current, so it is unbound first.
  // This leaves the thread with no current context.
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
  if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
  // The display stays initialised: it is one per process, so terminating it
  // would pull the display from under any other context still alive, and
  // Mesa's driver loses track of allocations of its own when terminated.
}

bool HeadlessGL::makeCurrent() { return eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE; }

bool HeadlessGL::fail(const std::string& what) {
  error_ = "cannot create an offscreen OpenGL context: " + what;
  ok_ = false;
  return false;
}

std::vector<std::uint8_t> HeadlessGL::readPixels() const {
  std::vector<std::uint8_t> pixels(static_cast<size_t>(width_) * height_ * 4);
  // Rows must be packed tightly to fit the vector: under an alignment of 8, rows 3 pixels wide
  // would take 16 bytes instead of 12 and run past its end.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

HeadlessGL::Rgba HeadlessGL::pixel(int x, int y) const {
  Rgba value{0, 0, 0, 0};
  // Outside the image the result is all zeros, which a caller cannot tell from a transparent black
  // pixel.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return value;
  std::uint8_t bytes[4];
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
  std::memcpy(&value, bytes, 4);
  return value;
}

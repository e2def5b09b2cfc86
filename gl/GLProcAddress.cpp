#include "gl/GLProcAddress.h"

#include <EGL/egl.h>
#include <GL/glx.h>

GLProc getGLProcAddress(const char* name) {
  if (!name) return nullptr;
  // An offscreen context is current through EGL; a toolkit window through GLX.
  if (eglGetCurrentContext() != EGL_NO_CONTEXT) return reinterpret_cast<GLProc>(eglGetProcAddress(name));
  return reinterpret_cast<GLProc>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

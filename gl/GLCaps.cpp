/*
 * Asks the OpenGL driver for its version, extensions and depth precision, and turns the answers
 * into settings for depth images. The order matters: probe() fills the flags, configure() then
 * picks the shadow path from them and sends the polygon offset, and loadEntryPoints() uses them to
 * decide which functions to fetch. The results live in the global glCaps, and the calls that reach
 * OpenGL need a current context.
 */
#include "gl/GLCaps.h"

#include <algorithm>
#include <cstdio>

#include "gl/GLProcAddress.h"

// FLTK's GLUT layer exports this with C++ linkage and a const argument.
int glutExtensionSupported(const char* extension);

GLCaps glCaps;

namespace {

// 2^(bits - base), or 1 when the buffer has fewer bits than base; the shift
// stops at 30 so that no driver value can overflow an int.
int depthStep(int bits, int base) {
  // A 24-bit buffer gives 1 for base 24, 256 for base 16 and 65536 for base 8: roughly how many of
  // its steps fit in one step of the coarser precision.
  if (bits < base) return 1;
  return 1 << std::min(bits - base, 30);
}

bool extensionSupported(const char* name) { return glutExtensionSupported(name) != 0; }

template <typename F>
void lookup(F& pointer, const char* name) {
  // F is deduced from the member passed in, so the cast gives the signature GLEntryPoints declares
  // for it.
  pointer = reinterpret_cast<F>(getGLProcAddress(name));
}

}  // namespace

bool parseGLVersion(const char* version) {
  int major = 0, minor = 0;
  // Both numbers must be read, so a null string or one that starts with text, such as "OpenGL ES
  // 2.0", is rejected.
  if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2) return false;
  // "1.1" fails and "1.2" passes on the minor number; "3.0" passes on the major number alone.
  return major > 1 || minor >= 2;
}

void GLCaps::probe() {
  // Extensions come first because setDepthBits(), reached through queryDepth(), reads
  // hasRegisterCombiners.
  queryExtensions();
  queryDepth();
  glEnable(GL_NORMALIZE);
}

void GLCaps::queryExtensions() {
  std::printf("Checking extensions\n");
  glVersionOk = checkVersion();
  hasMultitexture = extensionSupported("GL_ARB_multitexture");
  hasBgra = extensionSupported("GL_EXT_bgra");
  hasRegisterCombiners = extensionSupported("GL_NV_register_combiners");
  hasEnvCombine = extensionSupported("GL_EXT_texture_env_combine");
  hasDepthTexture = extensionSupported("GL_SGIX_depth_texture");
  hasSeparateSpecular = extensionSupported("GL_EXT_separate_specular_color");
  hasTextureRectangle = extensionSupported("GL_NV_texture_rectangle");
  hasBorderClamp = extensionSupported("GL_ARB_texture_border_clamp");
  hasEdgeClamp = extensionSupported("GL_EXT_texture_edge_clamp");
  maxRectangleSize = 512;
  // This limit may only be queried when the extension exists; without it the 512 above stands.
  if (hasTextureRectangle) glGetIntegerv(GL_MAX_RECTANGLE_TEXTURE_SIZE_NV, &maxRectangleSize);
}

bool GLCaps::checkVersion() { return parseGLVersion(reinterpret_cast<const char*>(glGetString(GL_VERSION))); }

void GLCaps::queryDepth() {
  GLint bits = 0;
  glGetIntegerv(GL_DEPTH_BITS, &bits);
  std::printf("depth buffer precision = %d\n", bits);
  setDepthBits(bits);
}

void GLCaps::setDepthBits(int bits) {
  depthBits = bits;
  if (depthBits >= 24) {
    depthReadType = GL_UNSIGNED_INT;
    depthTextureFormat = GL_DEPTH_COMPONENT24_SGIX;
  }
  // With register combiners the fallback uses 16-bit depth values instead of bytes, which also
  // moves polygonOffsetUnits() to the 16-bit step and units.
  if (hasRegisterCombiners) fallbackReadType = GL_UNSIGNED_SHORT;
  depthStep24 = depthStep(depthBits, 24);
  depthStep16 = depthStep(depthBits, 16);
  depthStep8 = depthStep(depthBits, 8);
}

bool GLCaps::configure(bool forceEnvCombine) {
  if (forceEnvCombine) {
    std::printf("Forcing use of GL_EXT_texture_env_combine.\n");
    if (!hasEnvCombine) {
      std::printf("I require the GL_EXT_texture_env_combine OpenGL extension to work\n");
      return false;
    }
  } else if (!hasRegisterCombiners && !hasEnvCombine) {
    std::printf(
        "I require one of the following OpenGL extensions to work:\n"
        "  GL_EXT_texture_env_combine\n"
        "  GL_NV_register_combiners\n");
    return false;
  }
  // Decided before setPolygonOffset() below, because polygonOffsetUnits() branches on
  // hardwareShadows.
  if (hasDepthTexture && hasRegisterCombiners && hasSeparateSpecular) {
    std::printf("Hardware shadow mapping support.\n");
    hardwareShadows = true;
  }
  setPolygonOffset(polygonOffsetFactor);
  return true;
}

// The units grow with how much finer the buffer is than the depth type in use. With 24 bits and
// the default offsets, hardware shadows give 1 * 8 = 8, the 16-bit fallback 256 * 6 = 1536 and the
// byte fallback 65536 * 2 = 131072.
float GLCaps::polygonOffsetUnits() const {
  int units;
  if (hardwareShadows)
    units = depthReadType == GL_UNSIGNED_SHORT ? depthStep16 * offsetUnits16 : depthStep24 * offsetUnits24;
  else
    units = fallbackReadType == GL_UNSIGNED_SHORT ? depthStep16 * offsetUnits16 : depthStep8 * offsetUnits8;
  return static_cast<float>(units);
}

void GLCaps::setPolygonOffset(float factor) {
  polygonOffsetFactor = factor;
  glPolygonOffset(factor, polygonOffsetUnits());
}

void GLCaps::setClampMode(GLenum target) {
  GLint mode = GL_CLAMP;
  if (hasBorderClamp)
    mode = GL_CLAMP_TO_BORDER_ARB;
  else if (hasEdgeClamp)
    mode = GL_CLAMP_TO_EDGE_EXT;
  glTexParameteri(target, GL_TEXTURE_WRAP_S, mode);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, mode);
}

void GLCaps::loadEntryPoints() {
  if (entryPointsLoaded) return;
  // Set before the lookups, so none is tried twice. The first call therefore needs a current
  // context and the flags from queryExtensions(), or the combiner pointers stay null for good.
  entryPointsLoaded = true;
  lookup(entry.glMultiTexCoord2iARB, "glMultiTexCoord2iARB");
  lookup(entry.glMultiTexCoord2fvARB, "glMultiTexCoord2fvARB");
  lookup(entry.glMultiTexCoord2dvARB, "glMultiTexCoord2dvARB");
  lookup(entry.glMultiTexCoord3fARB, "glMultiTexCoord3fARB");
  lookup(entry.glMultiTexCoord3fvARB, "glMultiTexCoord3fvARB");
  lookup(entry.glActiveTextureARB, "glActiveTextureARB");
  if (!hasRegisterCombiners) return;
  lookup(entry.glCombinerParameterfvNV, "glCombinerParameterfvNV");
  lookup(entry.glCombinerParameterivNV, "glCombinerParameterivNV");
  lookup(entry.glCombinerParameterfNV, "glCombinerParameterfNV");
  lookup(entry.glCombinerParameteriNV, "glCombinerParameteriNV");
  lookup(entry.glCombinerInputNV, "glCombinerInputNV");
  lookup(entry.glCombinerOutputNV, "glCombinerOutputNV");
  lookup(entry.glFinalCombinerInputNV, "glFinalCombinerInputNV");
  lookup(entry.glGetCombinerInputParameterfvNV, "glGetCombinerInputParameterfvNV");
  lookup(entry.glGetCombinerInputParameterivNV, "glGetCombinerInputParameterivNV");
  lookup(entry.glGetCombinerOutputParameterfvNV, "glGetCombinerOutputParameterfvNV");
  lookup(entry.glGetCombinerOutputParameterivNV, "glGetCombinerOutputParameterivNV");
  lookup(entry.glGetFinalCombinerInputParameterfvNV, "glGetFinalCombinerInputParameterfvNV");
  lookup(entry.glGetFinalCombinerInputParameterivNV, "glGetFinalCombinerInputParameterivNV");
}

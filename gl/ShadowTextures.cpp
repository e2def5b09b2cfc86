/*
 * Turns the depth buffer of a light's view into a comparison texture and sets up the coordinates
 * that look it up. shadowMapSize chooses the texture size and depthImageLayout the part of it that
 * the view covers; captureDepthImage and depthImageBias must get the same layout, or the lookup
 * would miss the copied texels. The capture reads the current depth buffer, so it has to run
 * before that is cleared or drawn over.
 */
#include "gl/ShadowTextures.h"

#include <algorithm>
#include <vector>

#include "gl/GLCaps.h"

const char* shadowPathMessage(ShadowPath path) {
  switch (path) {
    case ShadowPath::kHardware:
      return "Shadows: depth textures with register combiners.\n";
    case ShadowPath::kPortable:
      return "Shadows: depth textures with a fragment program.\n";
    case ShadowPath::kUnshadowed:
      break;
  }
  return "Shadows: not supported, lights are drawn without shadows.\n";
}

namespace {

// The smallest power of two strictly above side.
int powerOfTwoAbove(int side) {
  // 511 gives 512 but 512 gives 1024, and a side of 0 gives 1. The bound of 2^30 keeps the
  // doubling within int.
  int p = 1;
  while (p <= side && p < (1 << 30)) p *= 2;
  return p;
}

}  // namespace

ShadowMapSize shadowMapSize(int viewWidth, int viewHeight, bool textureRectangle, int maxSide) {
  ShadowMapSize size;
  size.width = textureRectangle ? viewWidth : powerOfTwoAbove(viewWidth);
  size.height = textureRectangle ? viewHeight : powerOfTwoAbove(viewHeight);
  // The limit can make the map smaller than the view: a side of 1280 rounds up to 2048 and is cut
  // to 1024 when maxSide is 1024.
  size.width = std::min(size.width, maxSide);
  size.height = std::min(size.height, maxSide);
  return size;
}

DepthImageLayout depthImageLayout(GLenum target, const ShadowMapSize& map, int viewWidth, int viewHeight) {
  DepthImageLayout layout;
  layout.target = target;
  layout.mapWidth = map.width;
  layout.mapHeight = map.height;
  // A view side of 0 still gives an image side of 1, so the scale in depthImageBias does not
  // become zero.
  layout.imageWidth = std::max(1, std::min(map.width, viewWidth));
  layout.imageHeight = std::max(1, std::min(map.height, viewHeight));
  return layout;
}

void captureDepthImage(GLuint texture, const DepthImageLayout& layout, ShadowPath path, GLenum internalFormat) {
  const GLenum target = layout.target;
  glBindTexture(target, texture);
  const GLfloat border[4] = {1, 0, 0, 0};
  glTexParameterfv(target, GL_TEXTURE_BORDER_COLOR, border);
  // Only level 0 is filled, so the filter must be one without mipmaps; the default of a 2D texture
  // would leave it incomplete.
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, glCaps.shadowFilter);
  if (path == ShadowPath::kPortable) {
    // Border clamping is core since OpenGL 1.3; without it points beyond the
    // image would take the edge depth instead of the lit border.
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
    glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    // Luminance puts the comparison result into red, the component the fragment program reads.
    glTexParameteri(target, GL_DEPTH_TEXTURE_MODE, GL_LUMINANCE);
  } else {
    glCaps.setClampMode(target);
    glTexParameteri(target, GL_TEXTURE_COMPARE_SGIX, GL_TRUE);
    glTexParameteri(target, GL_TEXTURE_COMPARE_OPERATOR_SGIX, GL_TEXTURE_LEQUAL_R_SGIX);
  }
  // When the image fills the map, one copy both allocates the texture and fills it.
  if (layout.imageWidth == layout.mapWidth && layout.imageHeight == layout.mapHeight) {
    glCopyTexImage2D(target, 0, internalFormat, 0, 0, layout.mapWidth, layout.mapHeight, 0);
    return;
  }
  // A map larger than the view: the part the view does not cover would hold
  // whatever lies beyond the window, so it is filled with the far depth first.
  const std::vector<GLuint> far(std::size_t(layout.mapWidth) * std::size_t(layout.mapHeight), 0xFFFFFFFFu);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // The largest unsigned value converts to depth 1, which the copy below then replaces in the
  // lower-left image part.
  glTexImage2D(target, 0, internalFormat, layout.mapWidth, layout.mapHeight, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, far.data());
  glCopyTexSubImage2D(target, 0, 0, 0, 0, 0, layout.imageWidth, layout.imageHeight);
}

Matrix4 depthImageBias(const DepthImageLayout& layout) {
  // Over the image part of the texture: a fraction of it in normalised
  // coordinates, its size in texels for rectangles.
  double sx = double(layout.imageWidth), sy = double(layout.imageHeight);
  // A view 800 wide in a map 1024 wide gives sx = 0.78125, so x from -1 to 1 maps to s from 0 to
  // 0.78125; a rectangle texture gets 0 to 800.
  if (layout.target != GL_TEXTURE_RECTANGLE_NV) {
    sx /= layout.mapWidth;
    sy /= layout.mapHeight;
  }
  // translation(sx/2, sy/2, 1/2) * scale(sx/2, sy/2, 1/2)
  Matrix4 bias;
  bias(0, 0) = sx / 2;
  bias(1, 1) = sy / 2;
  bias(2, 2) = 0.5;
  bias(0, 3) = sx / 2;
  bias(1, 3) = sy / 2;
  bias(2, 3) = 0.5;
  return bias;
}

void setupShadowTexgen(const Matrix4& lightToTexture, GLuint texture, GLenum target) {
  glCaps.entry.glActiveTextureARB(GL_TEXTURE0_ARB);
  glBindTexture(target, texture);
  glEnable(target);
  const GLenum coords[4] = {GL_S, GL_T, GL_R, GL_Q};
  const GLenum enables[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
  for (int row = 0; row < 4; ++row) {
    GLfloat plane[4];
    for (int col = 0; col < 4; ++col) plane[col] = GLfloat(lightToTexture(row, col));
    glTexGeni(coords[row], GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
    // OpenGL multiplies the plane by the inverse of the model-view matrix current at this call,
    // which takes eye positions back to world space before the row is applied.
    glTexGenfv(coords[row], GL_EYE_PLANE, plane);
  }
  for (GLenum e : enables) glEnable(e);
}

void disableTextureUnit(GLenum unit) {
  glCaps.entry.glActiveTextureARB(unit);
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  glDisable(GL_TEXTURE_GEN_R);
  glDisable(GL_TEXTURE_GEN_Q);
  // Without the extension this target is an invalid enum and would raise a GL error.
  if (glCaps.hasTextureRectangle) glDisable(GL_TEXTURE_RECTANGLE_NV);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_TEXTURE_1D);
}

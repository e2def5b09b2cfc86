#pragma once
// The depth images of the shadow passes and the texture coordinates that look
// them up: sizes, the copy from the depth buffer, the light-to-texture mapping
// and the eye-plane set-up. Nothing here knows the scene.

#include <GL/gl.h>
#include <GL/glext.h>

#include "geometry/Geometry.h"

// How the light passes attenuate hidden points: depth textures compared in
// hardware with register combiners, ARB depth textures with a fragment
// program, or not at all (the passes are lit without shadows).
enum class ShadowPath { kUnshadowed, kHardware, kPortable };

// The shadow path's line for the console.
const char* shadowPathMessage(ShadowPath path);

struct ShadowMapSize {
  int width = 0;
  int height = 0;
};

// The depth texture size for a view: for each side the smallest power of two
// above it, or the side itself with texture rectangles; then at most maxSide.
ShadowMapSize shadowMapSize(int viewWidth, int viewHeight, bool textureRectangle, int maxSide);

// A depth texture and the part of it that the light's view is drawn into:
// the lower-left image of imageWidth x imageHeight, the view clipped to the
// texture. The rest of the texture holds depth 1, so it counts as lit.
struct DepthImageLayout {
  GLenum target = GL_TEXTURE_2D;  // or GL_TEXTURE_RECTANGLE_NV, addressed in texels
  int mapWidth = 0, mapHeight = 0;
  int imageWidth = 0, imageHeight = 0;
};

// The layout for a map of the given size drawn from a view of the given size.
DepthImageLayout depthImageLayout(GLenum target, const ShadowMapSize& map, int viewWidth, int viewHeight);

// Copies the image part of the depth buffer into texture (bound to the
// layout's target) and sets it up for comparison on the given path: border
// depth 1, linear filtering, clamping, r <= depth passes.
void captureDepthImage(GLuint texture, const DepthImageLayout& layout, ShadowPath path, GLenum internalFormat);

// Light clip coordinates to texture coordinates of the image part: s and t
// over the image (normalised, or texels for rectangles), r the window depth
// the depth buffer stored.
Matrix4 depthImageBias(const DepthImageLayout& layout);

// On texture unit 0: binds and enables texture, and generates s, t, r, q from
// the rows of lightToTexture (world to texture coordinates) as eye planes.
// The camera's model-view matrix must be current, so every mesh drawn under
// it and its own transform gets its world position mapped.
void setupShadowTexgen(const Matrix4& lightToTexture, GLuint texture, GLenum target);

// Texture generation and 1D, 2D and (when the driver has them) rectangle
// textures off on unit; leaves unit active.
void disableTextureUnit(GLenum unit);

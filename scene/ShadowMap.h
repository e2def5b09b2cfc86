#pragma once
// Shadowed frames: an ambient pass, then one additive pass per light that is
// on, in which points that the light's depth image shows hidden keep only a
// fraction of the diffuse light and none of the specular. The depth images
// are made by build(), not every frame.

#include <GL/gl.h>

#include "gl/ShadowMapPortable.h"
#include "gl/ShadowTextures.h"
#include "scene/RenderFlags.h"
#include "utils/Mesh_Array.h"

class SceneView;
struct Light;

class ShadowMap {
 public:
  // Bound to the scene it draws; no OpenGL call is made here.
  explicit ShadowMap(SceneView& scene);
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  // The depth image size for the scene camera's view size.
  void computeSize();
  // Deletes the old depth textures and renders one per light that is on, in
  // light-list order (none when the driver cannot shadow), for at most
  // lightLimit() lights: the later ones, as OpenGL's own lighting would, give
  // no light, which a line on standard output tells. Leaves lighting
  // and culling on and the light's matrices loaded. The first call chooses
  // the shadow path and prints it.
  void build();
  // Draws the whole frame with the viewer's flags f: clears to white, loads
  // the camera (through the DUro when it is shown), then the ambient and the
  // light passes. The OpenGL state is as it was before, except the matrices.
  void drawWithShadows(const RenderFlags& f);
  // GL_MAX_LIGHTS: the most lights that have depth images and light passes.
  static int lightLimit();
  // Deletes the depth textures (with the context current).
  void releaseTextures();

  // The path the first build chose (kUnshadowed before it).
  ShadowPath path() const { return path_; }

  // The fraction of its diffuse light a hidden point keeps.
  static constexpr float kKeptDiffuse = 0.4f;

  RenderFlags flags;  // fixed flags of the depth passes
  SceneView& scene;   // not owned
  int mapWidth = 0;
  int mapHeight = 0;
  // The k-th texture belongs to the k-th light that was on at the last build.
  Array<GLuint> depthTextures;

 private:
  void choosePath();
  DepthImageLayout layout() const;
  void renderFromLight(const Light& light);
  void captureDepth(GLuint texture);
  // Whether the shadowing of the meshes drawn next takes T from unit 1.
  void setMeshTextured(bool textured);
  // Loads the light as light 0 and, with a depth texture, its shadowing;
  // texture 0 draws the light unshadowed.
  void prepareLightPass(const Light& light, GLuint texture);
  void setupTexgen(const Light& light, GLuint texture);
  void drawLightPass(const Light& light, const RenderFlags& f);
  // Shadowing (combiners or program) on or off for the next light pass.
  void setShadowing(bool on);

  bool pathChosen_ = false;
  ShadowPath path_ = ShadowPath::kUnshadowed;
  bool shadowing_ = false;   // the current light pass is attenuated
  bool textured_ = false;    // the shadowing takes T from unit 1
  PortableShadowProgram program_;
};

// One shadowed frame of scene with flags, depth images made for it and
// deleted afterwards: for callers that draw single frames rather than a view.
void renderShadowedFrame(SceneView& scene, const RenderFlags& flags);

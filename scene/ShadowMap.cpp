#include "scene/ShadowMap.h"

#include <cstdio>

#include "duro/Light.h"
#include "gl/ColorSetters.h"
#include "gl/GLCaps.h"
#include "gl/MeshDrawing.h"
#include "gl/ShadowCombiners.h"
#include "scene/MeshAppearance.h"
#include "scene/SceneView.h"
#include "scene/ShadowTexturedPass.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

void lightModelAmbient(const Rgb& c) {
  const GLfloat v[4] = {GLfloat(c.r), GLfloat(c.g), GLfloat(c.b), 1};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, v);
}

void lightColor(GLenum pname, const Rgb& c) {
  const GLfloat v[4] = {GLfloat(c.r), GLfloat(c.g), GLfloat(c.b), 1};
  glLightfv(GL_LIGHT0, pname, v);
}

Rgb times(const Rgb& a, const Rgb& b) { return Rgb(a.r * b.r, a.g * b.g, a.b * b.b); }

// The polygon offset of the depth images on the portable path. The probe's
// offset for drivers without hardware shadows is meant for 8-bit depth
// read-backs: thousands of depth steps, which push what a perspective light
// camera sees near its far plane out of the image. These images keep the
// depth buffer's precision, so they take the hardware path's steps; the
// filtered comparison reads texels up to one away from the point, so the
// slope term covers two texels.
void setPortableOffset() {
  const int units = glCaps.depthReadType == GL_UNSIGNED_SHORT ? glCaps.depthStep16 * glCaps.offsetUnits16
                                                              : glCaps.depthStep24 * glCaps.offsetUnits24;
  glPolygonOffset(2.0f, float(units));
}

}  // namespace

ShadowMap::ShadowMap(SceneView& s) : scene(s) {
  flags.showDots = true;
  flags.showMesh = true;
  flags.specularLight = true;
  flags.useShading = true;
  flags.perVertexColor = true;
  flags.useLighting = true;
  flags.showCurves = false;
  flags.showEdges = false;
  flags.showNormals = false;
  flags.showOffsets = false;
  flags.showTexture = false;
  flags.mipMapping = false;
  flags.showLights = false;
  flags.shadows = false;
  flags.alphaBlend = false;
  flags.showDUro = false;
  flags.centerObject = false;
}

void ShadowMap::computeSize() {
  const ShadowMapSize size =
      shadowMapSize(scene.width, scene.height, glCaps.hasTextureRectangle, glCaps.maxRectangleSize);
  mapWidth = size.width;
  mapHeight = size.height;
}

void ShadowMap::choosePath() {
  if (pathChosen_) return;
  pathChosen_ = true;
  glCaps.loadEntryPoints();
  if (glCaps.hardwareShadows)
    path_ = ShadowPath::kHardware;
  else if (glCaps.entry.glActiveTextureARB && program_.create())
    path_ = ShadowPath::kPortable;
  else
    path_ = ShadowPath::kUnshadowed;
  std::printf("%s", shadowPathMessage(path_));
}

DepthImageLayout ShadowMap::layout() const {
  // The portable path samples through sampler2DShadow, which takes any size.
  const bool rectangle = path_ == ShadowPath::kHardware && glCaps.hasTextureRectangle;
  ShadowMapSize map;
  map.width = mapWidth;
  map.height = mapHeight;
  return depthImageLayout(rectangle ? GL_TEXTURE_RECTANGLE_NV : GL_TEXTURE_2D, map, scene.width, scene.height);
}

int ShadowMap::lightLimit() {
  GLint most = 8;  // the least OpenGL allows
  glGetIntegerv(GL_MAX_LIGHTS, &most);
  return most > 0 ? most : 8;
}

void ShadowMap::releaseTextures() {
  if (!depthTextures.empty()) glDeleteTextures(depthTextures.num(), depthTextures.begin());
  depthTextures.clear();
}

void ShadowMap::build() {
  choosePath();
  glPushAttrib(GL_VIEWPORT_BIT);  // the depth images are drawn in the image part
  glDisable(GL_CULL_FACE);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glDisable(GL_LIGHTING);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // The first build runs before any frame has switched depth testing on.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  if (path_ == ShadowPath::kPortable) setPortableOffset();

  // Only names that were made are kept, so a rebuild deletes nothing else.
  releaseTextures();
  if (path_ != ShadowPath::kUnshadowed && mapWidth > 0 && mapHeight > 0) {
    const DepthImageLayout image = layout();
    glViewport(0, 0, image.imageWidth, image.imageHeight);
    const int limit = lightLimit();
    const int on = scene.lights.countOn();
    if (on > limit)
      std::printf("Shadows: %d lights are on, OpenGL lights at most %d: the first %d cast shadows, "
                  "the other %d give no light.\n",
                  on, limit, limit, on - limit);
    for (const Light& light : scene.lights.lights) {
      if (!light.on) continue;
      if (depthTextures.num() == limit) break;
      GLuint texture = 0;
      glGenTextures(1, &texture);
      depthTextures.push(texture);
      renderFromLight(light);
      captureDepth(texture);
    }
  }

  glEnable(GL_LIGHTING);
  glEnable(GL_CULL_FACE);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  if (path_ == ShadowPath::kPortable) glPolygonOffset(glCaps.polygonOffsetFactor, glCaps.polygonOffsetUnits());
  glPopAttrib();
}

void ShadowMap::renderFromLight(const Light& light) {
  const Matrix4 m = shadowCameraMatrix(light, scene.sceneCentre, scene.sceneExtent);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMultMatrixd(m.data());
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClear(GL_DEPTH_BUFFER_BIT);
  scene.drawMeshes(flags);
}

void ShadowMap::captureDepth(GLuint texture) {
  captureDepthImage(texture, layout(), path_, glCaps.depthTextureFormat);
}

void ShadowMap::drawWithShadows(const RenderFlags& f) {
  choosePath();
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  scene.beginFrame(Rgb(1, 1, 1), f.showDUro);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ZERO);
  scene.lights.resetGLLights();
  lightModelAmbient(scene.lights.ambient);
  scene.drawMeshes(f);  // the ambient pass, also when showMesh is off
  lightModelAmbient(Rgb(0, 0, 0));

  if (path_ == ShadowPath::kHardware) glCaps.entry.glCombinerParameteriNV(GL_NUM_GENERAL_COMBINERS_NV, 2);
  // Specular light goes to the secondary colour, which the shadowing drops
  // where the point is hidden (core since OpenGL 1.2).
  glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
  // The ambient pass's textured drawing may have switched blending off.
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  glDepthFunc(GL_LEQUAL);

  int k = 0;
  const int limit = lightLimit();
  for (const Light& light : scene.lights.lights) {
    if (!light.on) continue;
    if (k == limit) break;
    // A light switched on after the last build has no depth image.
    const GLuint texture = k < depthTextures.num() ? depthTextures[k] : 0;
    ++k;
    prepareLightPass(light, texture);
    drawLightPass(light, f);
  }

  setShadowing(false);
  if (glCaps.entry.glActiveTextureARB) {
    disableTextureUnit(GL_TEXTURE0_ARB);
    disableTextureUnit(GL_TEXTURE1_ARB);
  }
  glDisable(GL_BLEND);
  glDepthFunc(GL_LESS);
  glPopAttrib();
}

void ShadowMap::setShadowing(bool on) {
  if (path_ == ShadowPath::kUnshadowed) on = false;
  if (on == shadowing_) return;
  shadowing_ = on;
  if (path_ == ShadowPath::kHardware) {
    if (on) {
      setKeptDiffuse(kKeptDiffuse);
      setupShadowCombiners(textured_);
    } else {
      glDisable(GL_REGISTER_COMBINERS_NV);
    }
  } else if (path_ == ShadowPath::kPortable) {
    if (on) {
      program_.begin(kKeptDiffuse);
      program_.setTextured(textured_);
    } else {
      program_.end();
    }
  }
}

void ShadowMap::setMeshTextured(bool textured) {
  if (textured == textured_) return;
  textured_ = textured;
  if (!shadowing_) return;
  if (path_ == ShadowPath::kHardware)
    setupShadowCombiners(textured);
  else if (path_ == ShadowPath::kPortable)
    program_.setTextured(textured);
}

void ShadowMap::prepareLightPass(const Light& light, GLuint texture) {
  if (texture) {
    setupTexgen(light, texture);
    setShadowing(true);
  } else {
    setShadowing(false);
    if (glCaps.entry.glActiveTextureARB) disableTextureUnit(GL_TEXTURE0_ARB);
  }
  light.applyGL(GL_LIGHT0);
}

void ShadowMap::setupTexgen(const Light& light, GLuint texture) {
  const DepthImageLayout image = layout();
  const Matrix4 g = depthImageBias(image) * shadowCameraMatrix(light, scene.sceneCentre, scene.sceneExtent);
  setupShadowTexgen(g, texture, image.target);
}

void ShadowMap::drawLightPass(const Light& light, const RenderFlags& f) {
  for (int i = 0; i < scene.records.num(); ++i) {
    const MeshRecord& r = scene.records[i];
    if (!r.visible) continue;  // as in the ambient pass and the depth images
    MeshAppearance& a = *r.appearance;
    // Like the plain record drawing: a mesh without usable textures is drawn
    // untextured even when textures are shown.
    const bool textured = f.showTexture && a.textureCount() > 0 && a.fitsMesh();
    Rgb diffuse = light.diffuse;
    Rgb specular = f.specularLight ? light.specular : Rgb(0, 0, 0);
    if (textured && a.envMode == GL_MODULATE) {
      diffuse = times(diffuse, r.color);
      specular = times(specular, r.color);
    }
    lightColor(GL_DIFFUSE, diffuse);
    lightColor(GL_SPECULAR, specular);
    setMeshTextured(textured);
    glPushMatrix();
    glMultMatrixd(r.transform.data());
    if (textured) {
      drawTexturedLightPass(a, GL_TEXTURE1_ARB);
    } else if (!f.perVertexColor) {
      drawMeshColored(*r.mesh, a.specular, a.shininess, r.color);
    } else {
      drawMeshVertexColors(*r.mesh, a.specular, a.shininess);
    }
    glPopMatrix();
  }
}

void renderShadowedFrame(SceneView& scene, const RenderFlags& flags) {
  ShadowMap shadows(scene);
  shadows.computeSize();
  shadows.build();
  shadows.drawWithShadows(flags);
  shadows.releaseTextures();
}

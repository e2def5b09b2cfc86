/*
 * Turns the view's switches into calls on one SceneView; beginFrame runs even when the meshes are
 * switched off.
 */
#include "scene/PlainFrame.h"

#include "scene/RenderFlags.h"
#include "scene/SceneView.h"

void drawPlainFrame(SceneView& scene, const RenderFlags& flags) {
  scene.beginFrame(Rgb(1, 1, 1), flags.showDUro);
  if (flags.showMesh) scene.drawMeshes(flags);
}

void drawFrameOverlays(SceneView& scene, const RenderFlags& flags) {
  if (flags.showLights) scene.lights.drawLights();
  if (flags.showDUro) scene.duro.drawDUro(flags.duroHighlight);
}

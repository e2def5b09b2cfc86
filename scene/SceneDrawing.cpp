// Starting a frame and drawing the visible mesh records.
#include <GL/gl.h>

#include "gl/CameraGL.h"
#include "gl/ColorSetters.h"
#include "gl/MeshDrawing.h"
#include "scene/ReducedMeshDraw.h"
#include "scene/MeshAppearance.h"
#include "scene/SceneView.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

void drawFaceNormalsOf(MeshAppearance& a) {
  const Rgb color(0.8, 0.8, 0.2);
  a.recordings.draw(a.drawKey(MeshAppearance::Drawing::faceNormals), [&] { drawFaceNormals(*a.mesh, color, 0.25); });
}

// The edge lines towards the eye; the offset depends on the camera and is
// applied outside the recording.
void drawOffsetEdgesOf(MeshAppearance& a) {
  pushEdgeOffset();
  a.recordings.draw(a.drawKey(MeshAppearance::Drawing::edges), [&] { drawEdgeLinesBothSides(*a.mesh); });
  glPopMatrix();
}

}  // namespace

void SceneView::beginFrame(const Rgb& background, bool duroShown) {
  DrawRecordingSet::nextFrame();
  glClearColor(float(background.r), float(background.g), float(background.b), 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  lights.resetGLLights();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  lights.enableCameraLights();
  if (duroShown)
    duro.setupSceneCamera();
  else
    applyCameraViewport(*this);
  lights.enableWorldLights();
  glEnable(GL_LIGHTING);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
}

void SceneView::drawMeshes(const RenderFlags& flags) {
  for (int i = 0; i < records.num(); ++i)
    if (records[i].visible) drawRecord(flags, i);
}

void SceneView::drawRecord(const RenderFlags& flags, int index) {
  MeshRecord& r = records[index];
  ViewerMesh& mesh = *r.mesh;
  MeshAppearance& a = *r.appearance;
  if (flags.useLighting)
    glEnable(GL_LIGHTING);
  else
    glDisable(GL_LIGHTING);
  a.setBlendLighting(flags.alphaBlend, flags.useLighting);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glMultMatrixd(r.transform.data());
  setMaterial(GL_FRONT_AND_BACK, GL_SPECULAR, flags.specularLight ? r.color : Rgb(0, 0, 0), 1);
  // The polygon routines set the specular colour per vertex from the
  // appearance, which would undo the black above: with specular light off
  // they get black colours instead.
  a.blackSpecular = !flags.specularLight;
  const Array<Rgb>& specular = flags.specularLight ? a.specular : kBlackSpecular;
  if (flags.showNormals) drawFaceNormalsOf(a);
  if (flags.useShading) {
    // Arrays left from an earlier mesh of a refilled record do not describe
    // this one; such a record is drawn untextured.
    const ReducedMesh* reduced = drawReduced ? reducedMeshes.find(mesh) : nullptr;
    if (reduced) {
      drawReducedMesh(*reduced, flags.perVertexColor, r.color);
    } else if (flags.showTexture && a.textureCount() > 0 && a.fitsMesh()) {
      a.updateFilters();
      if (flags.perVertexColor)
        a.drawTexturedVertexColors();
      else
        a.drawTexturedColor(r.color);
    } else {
      a.drawUntextured(flags.perVertexColor, specular, !flags.specularLight, r.color);
    }
  }
  if (flags.showEdges) {
    Vector3 d = viewDirection() * (focusDistance * -0.001);
    glTranslated(d.x, d.y, d.z);
    glDisable(GL_LIGHTING);
    setColor(Rgb(0.5, 0.5, 0.5), 1);
    if (mesh.normalsStale) {
      reducedMeshes.settle(mesh);  // a worker may still read the normals
      mesh.updateNormals();
    }
    drawOffsetEdgesOf(a);
  }
  glPopMatrix();
  glEnable(GL_LIGHTING);
}

/*
 * Sends a textured mesh's faces to OpenGL for a light pass, grouped by texture, with material,
 * normal and texture coordinates given per corner. The entry point builds a key and hands the walk
 * to the appearance's recordings, so the walk has to set the state it relies on itself. Without
 * face drawing or the multitexture entry points nothing is drawn.
 */
#include "scene/ShadowTexturedPass.h"

#include "gl/ColorSetters.h"
#include "gl/DrawRecording.h"
#include "gl/GLCaps.h"
#include "gl/MeshDrawing.h"
#include "scene/MeshAppearance.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

void walkTexturedLightPass(const MeshAppearance& a, GLenum unit) {
  const GLEntryPoints& e = glCaps.entry;
  glShadeModel(meshDrawOptions.flatShading ? GL_FLAT : GL_SMOOTH);
  if (meshDrawOptions.cullBackFaces)
    glEnable(GL_CULL_FACE);
  else
    glDisable(GL_CULL_FACE);
  glEnable(GL_LIGHTING);
  e.glActiveTextureARB(unit);
  glEnable(GL_TEXTURE_2D);
  const ViewerMesh& mesh = *a.mesh;
  for (int t = 0; t < a.textureNames.num(); ++t) {
    // The texture's wrap and filter settings were given when the frame's
    // ambient pass drew it.
    glBindTexture(GL_TEXTURE_2D, a.textureNames[t]);
    auto corner = [&](const FaceCorner& c) {
      const Vertex* v = c.vertex;
      // Face ids count from 1 and the arrays from 0: face 1 reads row 0.
      const size_t fi = size_t(c.face->id - 1);
      const size_t j = size_t(c.index);
      setMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, Rgb(1, 1, 1), a.alphas[fi][j]);
      setMaterial(GL_FRONT_AND_BACK, GL_SPECULAR, a.specularOf(v), 1);
      glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, float(a.shininessOf(v)));
      const Vector3& n = a.flatNormals ? c.face->normal : v->normal;
      glNormal3d(n.x, n.y, n.z);
      const TexCoord& tc = a.texCoords[fi][j];
      const double uv[2] = {tc.u, tc.v};
      e.glMultiTexCoord2dvARB(unit, uv);
      if (c.sendsVertex) glVertex3d(v->point.x, v->point.y, v->point.z);
    };
    FacePrimitives primitives;
    for (Face* f : mesh.faces()) {
      if (a.faceTexture[f->id - 1] != t) continue;
      for (const FaceCorner& c : primitives.begin(f)) corner(c);
      primitives.end();
    }
    // Corners still held back go out here, before the next texture is bound, so they keep this
    // one.
    for (const FaceCorner& c : primitives.finish()) corner(c);
  }
  glDisable(GL_TEXTURE_2D);
}

}  // namespace

void drawTexturedLightPass(MeshAppearance& a, GLenum unit) {
  const GLEntryPoints& e = glCaps.entry;
  if (!meshDrawOptions.drawFaces || !e.glActiveTextureARB || !e.glMultiTexCoord2dvARB) return;
  DrawKey key = a.drawKey(MeshAppearance::Drawing::lightPass);
  // The unit is part of the recorded calls, so a recording made for another unit must not match.
  key.add(int(unit));
  a.recordings.draw(key, [&] { walkTexturedLightPass(a, unit); });
}

// The textured drawing of a mesh appearance: one pass over the faces per
// texture, a polygon per face with per-corner material, alpha and texture
// coordinates.
#include <GL/gl.h>

#include "gl/ColorSetters.h"
#include "gl/GLCaps.h"
#include "gl/MeshDrawing.h"
#include "scene/MeshAppearance.h"
#include "utils/Mesh_ViewerMesh.h"

void MeshAppearance::applyTextureState() const {
  glShadeModel(meshDrawOptions.flatShading ? GL_FLAT : GL_SMOOTH);
  if (meshDrawOptions.cullBackFaces)
    glEnable(GL_CULL_FACE);
  else
    glDisable(GL_CULL_FACE);
  // The environment belongs to the texture unit; the wrap and filter settings
  // belong to texture objects and are given to each of this appearance's
  // textures once it is bound. Given now they would land on whatever texture
  // is bound, such as a shadow map's depth image.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GLint(envMode));
  if (blend) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glDisable(GL_BLEND);
  }
  if (lighting) {
    glEnable(GL_LIGHTING);
    glEnable(GL_NORMALIZE);
  } else {
    glDisable(GL_LIGHTING);
    glDisable(GL_NORMALIZE);
  }
  glEnable(GL_TEXTURE_2D);
}

void MeshAppearance::drawFacesOfTexture(int t, const CornerStyle& style) const {
  glBindTexture(GL_TEXTURE_2D, textureNames[t]);
  // The settings belong to the texture object, so every texture gets them.
  applyTextureSettings();
  for (Face* f : mesh->faces()) {
    size_t fi = size_t(f->id - 1);
    if (faceTexture[int(fi)] != t) continue;
    glBegin(GL_POLYGON);
    size_t j = 0;
    for (Vertex* v : mesh->vertices(f)) {
      double alpha = alphas[fi][j];
      const Rgb& diffuse = style.color ? *style.color : v->color;
      if (lighting) {
        setMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, diffuse, alpha);
        setMaterial(GL_FRONT, GL_SPECULAR, blackSpecular ? Rgb(0, 0, 0) : specular[v->id - 1],
                    style.specularAlpha ? alpha : 1);
        glMaterialf(GL_FRONT, GL_SHININESS, float(shininess[v->id - 1]));
      } else {
        setColor(diffuse, alpha);
      }
      const Vector3& n = flatNormals ? f->normal : v->normal;
      glNormal3d(n.x, n.y, n.z);
      const TexCoord& tc = texCoords[fi][j];
      if (style.multiTexCoord) {
        double uv[2] = {tc.u, tc.v};
        style.multiTexCoord(style.unit, uv);
        glVertex3d(v->point.x, v->point.y, v->point.z);
      } else {
        glTexCoord2d(tc.u, tc.v);
        glVertex3f(float(v->point.x), float(v->point.y), float(v->point.z));
      }
      ++j;
    }
    glEnd();
  }
}

void MeshAppearance::drawTexturedVertexColors() {
  if (!fitsMesh()) return;
  applyTextureState();
  if (meshDrawOptions.drawFaces) {
    CornerStyle style;
    for (int t = 0; t < textureNames.num(); ++t) drawFacesOfTexture(t, style);
  }
  glDisable(GL_TEXTURE_2D);
  if (meshDrawOptions.drawEdges) drawEdgeLines(*mesh);
}

void MeshAppearance::drawTexturedColor(const Rgb& color) {
  if (!meshDrawOptions.drawFaces || !fitsMesh()) return;
  CornerStyle style;
  style.color = &color;
  style.specularAlpha = true;
  for (int t = 0; t < textureNames.num(); ++t) {
    applyTextureState();
    drawFacesOfTexture(t, style);
    glDisable(GL_TEXTURE_2D);
    if (meshDrawOptions.drawEdges) drawEdgeLines(*mesh);
  }
}

void MeshAppearance::drawTexturedUnit(GLenum unit, const Rgb& color) {
  glCaps.loadEntryPoints();
  if (!meshDrawOptions.drawFaces || !fitsMesh()) return;
  CornerStyle style;
  style.color = &color;
  style.unit = unit;
  style.multiTexCoord = glCaps.entry.glMultiTexCoord2dvARB;
  if (!style.multiTexCoord) return;  // a driver without multitexture has no shadow pass
  for (int t = 0; t < textureNames.num(); ++t) {
    applyTextureState();
    glDisable(GL_LIGHTING);
    drawFacesOfTexture(t, style);
    glDisable(GL_TEXTURE_2D);
    if (meshDrawOptions.drawEdges) drawEdgeLines(*mesh);
    glEnable(GL_LIGHTING);
  }
}

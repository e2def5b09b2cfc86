// The textured drawing of a mesh appearance: one pass over the faces per
// texture, a polygon per face with per-corner material, alpha and texture
// coordinates.
#include <GL/gl.h>

#include "gl/ColorSetters.h"
#include "gl/GLCaps.h"
#include "gl/MeshDrawing.h"
#include "scene/MeshAppearance.h"
#include "utils/Mesh_ViewerMesh.h"

// Every switch here is set both ways, on or off, so the result does not depend on what an earlier
// drawing left in the context. The blend function is set only when blending is on, as nothing
// reads it otherwise.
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
    // Lighting expects unit normals; this rescales them after the modelview transform, so a scaled
    // mesh is not lit too bright or too dark.
    glEnable(GL_NORMALIZE);
  } else {
    glDisable(GL_LIGHTING);
    glDisable(GL_NORMALIZE);
  }
  glEnable(GL_TEXTURE_2D);
}

// Relies on the caller having checked fitsMesh(), as none of the indexing below is range checked.
void MeshAppearance::drawFacesOfTexture(int t, const CornerStyle& style) const {
  glBindTexture(GL_TEXTURE_2D, textureNames[t]);
  // The settings belong to the texture object, so every texture gets them.
  applyTextureSettings();
  // glVertex takes the colour, normal and texture coordinates current at that moment, so all of
  // them are sent before it. A corner whose sendsVertex is false only changes those current
  // values.
  auto corner = [&](const FaceCorner& c) {
    const Vertex* v = c.vertex;
    // Ids start at 1: the face with id 7 has its alphas and coordinates at index 6.
    const size_t fi = size_t(c.face->id - 1);
    const size_t j = size_t(c.index);
    double alpha = alphas[fi][j];
    const Rgb& diffuse = style.color ? *style.color : v->color;
    if (lighting) {
      setMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, diffuse, alpha);
      setMaterial(GL_FRONT, GL_SPECULAR, blackSpecular ? Rgb(0, 0, 0) : specularOf(v),
                  style.specularAlpha ? alpha : 1);
      glMaterialf(GL_FRONT, GL_SHININESS, float(shininessOf(v)));
    } else {
      setColor(diffuse, alpha);
    }
    const Vector3& n = flatNormals ? c.face->normal : v->normal;
    glNormal3d(n.x, n.y, n.z);
    const TexCoord& tc = texCoords[fi][j];
    if (style.multiTexCoord) {
      double uv[2] = {tc.u, tc.v};
      style.multiTexCoord(style.unit, uv);
      if (c.sendsVertex) glVertex3d(v->point.x, v->point.y, v->point.z);
    } else {
      glTexCoord2d(tc.u, tc.v);
      if (c.sendsVertex) glVertex3f(float(v->point.x), float(v->point.y), float(v->point.z));
    }
  };
  FacePrimitives primitives;
  for (Face* f : mesh->faces()) {
    // Each texture scans the whole mesh: 3 textures on 1000 faces make 3000 tests, though a face
    // is drawn in one pass at most.
    if (faceTexture[f->id - 1] != t) continue;
    for (const FaceCorner& c : primitives.begin(f)) corner(c);
    primitives.end();
  }
  // Corners handed out only by finish() must still be sent in this pass, before the next texture
  // is bound.
  for (const FaceCorner& c : primitives.finish()) corner(c);
}

void MeshAppearance::walkTexturedVertexColors() {
  // Checked before any OpenGL state is touched, so a mesh that does not fit leaves the context as
  // it was.
  if (!fitsMesh()) return;
  applyTextureState();
  if (meshDrawOptions.drawFaces) {
    CornerStyle style;
    for (int t = 0; t < textureNames.num(); ++t) drawFacesOfTexture(t, style);
  }
  // Texturing goes off before the edges, which would otherwise be textured too. Unlike the other
  // two walks, this one still draws edges when faces are switched off.
  glDisable(GL_TEXTURE_2D);
  if (meshDrawOptions.drawEdges) drawEdgeLines(*mesh);
}

void MeshAppearance::walkTexturedColor(const Rgb& color) {
  if (!meshDrawOptions.drawFaces || !fitsMesh()) return;
  CornerStyle style;
  style.color = &color;
  style.specularAlpha = true;
  for (int t = 0; t < textureNames.num(); ++t) {
    // Set again for each texture, because the previous turn ended with texturing off.
    applyTextureState();
    drawFacesOfTexture(t, style);
    glDisable(GL_TEXTURE_2D);
    if (meshDrawOptions.drawEdges) drawEdgeLines(*mesh);
  }
}

void MeshAppearance::walkTexturedUnit(GLenum unit, const Rgb& color) {
  if (!meshDrawOptions.drawFaces || !fitsMesh()) return;
  CornerStyle style;
  style.color = &color;
  style.unit = unit;
  // Null until the entry points are loaded, which drawTexturedUnit does before it starts this
  // walk.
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

// The key must hold whatever the walk reads: a switch left out could change while an old recording
// still matches. Callers append their own arguments, such as the colour.
DrawKey MeshAppearance::drawKey(Drawing d) const {
  DrawKey k;
  k.add(int(d)).add(static_cast<const void*>(mesh)).add(mesh->generation()).add(generation_);
  k.add(mesh->numFaces()).add(mesh->numVertices());
  k.add(meshDrawOptions.cullBackFaces).add(meshDrawOptions.drawFaces).add(meshDrawOptions.drawEdges);
  k.add(meshDrawOptions.flatShading);
  switch (d) {
    case Drawing::texturedVertexColors:
    case Drawing::texturedColor:
    case Drawing::texturedUnit:
    case Drawing::lightPass:
      // Only the textured kinds include these, so switching blending, for example, leaves the keys
      // of the untextured drawings unchanged.
      k.add(blend).add(lighting).add(flatNormals).add(blackSpecular).add(mipMapped);
      k.add(int(wrapS)).add(int(wrapT)).add(int(magFilter)).add(int(minFilter)).add(int(envMode));
      break;
    default: break;
  }
  return k;
}

void MeshAppearance::drawTexturedVertexColors() {
  recordings.draw(drawKey(Drawing::texturedVertexColors), [this] { walkTexturedVertexColors(); });
}

void MeshAppearance::drawTexturedColor(const Rgb& color) {
  DrawKey key = drawKey(Drawing::texturedColor);
  key.add(color.r).add(color.g).add(color.b);
  // The lambda holds color by reference, so it is valid only during this call; the key holds the
  // components themselves.
  recordings.draw(key, [&] { walkTexturedColor(color); });
}

void MeshAppearance::drawTexturedUnit(GLenum unit, const Rgb& color) {
  glCaps.loadEntryPoints();
  DrawKey key = drawKey(Drawing::texturedUnit);
  key.add(int(unit)).add(color.r).add(color.g).add(color.b);
  recordings.draw(key, [&] { walkTexturedUnit(unit, color); });
}

void MeshAppearance::drawUntextured(bool vertexColors, const Array<Rgb>& specularColors, bool black,
                                    const Rgb& color) {
  if (vertexColors) {
    DrawKey key = drawKey(Drawing::vertexColors);
    // The key records this flag, not the contents of specularColors, so black must tell truly
    // which array was passed. Changes to the appearance's own array show through its generation.
    key.add(black);
    recordings.draw(key, [&] { drawMeshVertexColors(*mesh, specularColors, shininess); });
  } else {
    DrawKey key = drawKey(Drawing::colored);
    key.add(black).add(color.r).add(color.g).add(color.b);
    recordings.draw(key, [&] { drawMeshColored(*mesh, specularColors, shininess, color); });
  }
}

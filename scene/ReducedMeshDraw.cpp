/*
 * Sets the lighting-related state, points GL at the mesh's own vectors and issues one indexed
 * draw. GL reads those vectors during glDrawElements, so they must stay unchanged until it
 * returns.
 */
#include "scene/ReducedMeshDraw.h"

#include <GL/gl.h>

#include "gl/ColorSetters.h"
#include "gl/MeshDrawing.h"

void drawReducedMesh(const ReducedMesh& mesh, bool perVertexColor, const Rgb& color) {
  glShadeModel(meshDrawOptions.flatShading ? GL_FLAT : GL_SMOOTH);
  if (meshDrawOptions.cullBackFaces)
    glEnable(GL_CULL_FACE);
  else
    glDisable(GL_CULL_FACE);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, mesh.positions.data());
  glNormalPointer(GL_FLOAT, 0, mesh.normals.data());
  if (perVertexColor) {
    // The tracked parameters are chosen before enabling, because enabling copies the current
    // colour at once into whichever parameters are selected then.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(3, GL_FLOAT, 0, mesh.colors.data());
  } else {
    setMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, color, 1);
    setColor(color, 1);
  }
  glDrawElements(GL_TRIANGLES, GLsizei(mesh.indices.size()), GL_UNSIGNED_INT, mesh.indices.data());
  if (perVertexColor) {
    glDisableClientState(GL_COLOR_ARRAY);
    glDisable(GL_COLOR_MATERIAL);
  }
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
}

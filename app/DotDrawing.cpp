/*
 * Draws a dot set in immediate mode, which needs a current GL context. Both functions switch
 * lighting off so that the dot colours show as set, and end with it on whatever its state was
 * before.
 */
#include "app/DotDrawing.h"

#include <GL/gl.h>

#include "gl/ColorSetters.h"

namespace {

// Eight triangles of unit vectors, counter-clockwise seen from outside, so
// they survive back-face culling.
const Vector3 kOctahedron[24] = {
    {0, 1, 0},  {0, 0, -1}, {-1, 0, 0}, {0, 1, 0},  {1, 0, 0},  {0, 0, -1},
    {0, 1, 0},  {0, 0, 1},  {1, 0, 0},  {0, 1, 0},  {-1, 0, 0}, {0, 0, 1},
    {0, -1, 0}, {0, 0, 1},  {-1, 0, 0}, {0, -1, 0}, {1, 0, 0},  {0, 0, 1},
    {0, -1, 0}, {0, 0, -1}, {1, 0, 0},  {0, -1, 0}, {-1, 0, 0}, {0, 0, -1},
};

}  // namespace

void drawDots(const DotSet& set, double size) {
  glDisable(GL_LIGHTING);
  glBegin(GL_TRIANGLES);
  for (const Dot& dot : set) {
    setColor(dot.color, 1);
    // A dot at (1, 2, 3) with size 0.5 gets its +y tip at (1, 2.5, 3).
    for (const Vector3& corner : kOctahedron) glVertex3dv((dot.position + corner * size).data());
  }
  glEnd();
  glEnable(GL_LIGHTING);
}

void drawDotsWithOffsets(const DotSet& set, double size) {
  drawDots(set, size);
  // Needed again because drawDots has just turned lighting back on.
  glDisable(GL_LIGHTING);
  glBegin(GL_LINES);
  for (const Dot& dot : set) {
    setColor(dot.color, 1);
    glVertex3dv(dot.position.data());
    glVertex3dv((dot.position + dot.offset).data());
  }
  glEnd();
  glEnable(GL_LIGHTING);
}

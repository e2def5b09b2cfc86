#pragma once
// Draws a reduced mesh from client arrays, lit as the full mesh's faces are:
// per-vertex colours as ambient and diffuse material, or one colour.

#include "geometry/Rgb.h"
#include "scene/ReducedMesh.h"

// Leaves the client arrays and colour material off, the shade model and the
// culling as the mesh drawing options set them.
void drawReducedMesh(const ReducedMesh& mesh, bool perVertexColor, const Rgb& color);

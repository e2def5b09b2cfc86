#pragma once
// Immediate-mode drawing of one mesh in the current model-view matrix: filled
// polygons with per-vertex or one colour (both with per-vertex specular colour
// and shininess), face normals as short lines, and the edges.

#include "geometry/Rgb.h"
#include "utils/Mesh_Array.h"
#include "utils/Mesh_Mesh.h"

// Process-wide switches of the polygon routines (and the textured drawing).
struct MeshDrawOptions {
  bool cullBackFaces = true;  // GL_CULL_FACE on, else off
  bool drawFaces = true;      // draw the filled faces
  bool drawEdges = false;     // end with drawEdgeLines
  bool flatShading = false;   // GL_FLAT; with one colour, one normal per face
};
extern MeshDrawOptions meshDrawOptions;

// specular and shininess are indexed by vertex id - 1; a vertex beyond their
// ends gets its own colour as specular and shininess 1.

// Filled faces, each corner in its vertex's colour (as material and as the
// current colour, so also with lighting off) with the vertex normal (also when
// flat shading is on). The current colour is left at the last corner's.
// Passed as specular, black at every vertex (without storing a colour each).
extern const Array<Rgb> kBlackSpecular;

void drawMeshVertexColors(const Mesh& mesh, const Array<Rgb>& specular, const Array<double>& shininess);
// Filled faces in one colour; with flat shading each face sends only its
// face normal. The current colour is left at color.
void drawMeshColored(const Mesh& mesh, const Array<Rgb>& specular, const Array<double>& shininess,
                     const Rgb& color);
// From every corner a line along the face's unit normal times length, drawn
// unlit over everything; lighting and the depth test are on afterwards.
void drawFaceNormals(const Mesh& mesh, const Rgb& color, double length);
// Every edge once, one line per edge, coloured by the front material.
void drawEdgeLines(const Mesh& mesh);
// The edges drawn over their faces, in two halves so that the lines can be
// recorded while the offset, which depends on the camera, is not.
// pushEdgeOffset pushes the model-view matrix and moves it 0.01 towards the
// eye (the caller pops it). drawEdgeLinesBothSides draws every edge once with
// the material set for both sides, so with lighting off the lines take the
// current colour.
void pushEdgeOffset();
void drawEdgeLinesBothSides(const Mesh& mesh);

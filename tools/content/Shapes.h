#pragma once
// The room's geometry, built from code: the textured floor, the walls and the
// objects standing on the floor. Every face is counter-clockwise seen from the
// side it faces (the room's inside, an object's outside).

#include "tools/content/ContentMesh.h"

// The floor of a square room of the given half width at height 0, cut into
// cells x cells quads so that per-vertex lighting shows the spot light.
ContentMesh makeFloor(double halfWidth, int cells, Colour colour);

// The back wall (at z = -halfWidth) and the two side walls, in quads of about
// the floor's cell size; the front (z = +halfWidth) and the top stay open.
ContentMesh makeWalls(double halfWidth, double height, int cells, Colour side, Colour back);

// A box standing on y = 0, centred on the y axis; every face has its own
// four vertices so that it is lit flat.
ContentMesh makeBox(Vec3 size, Colour colour);

// A sphere of triangles resting on y = 0 (centre at y = radius).
ContentMesh makeSphere(double radius, int rings, int segments, Colour bottom, Colour top);

// A torus of quads lying on y = 0 around the y axis, coloured around its ring.
ContentMesh makeTorus(double majorRadius, double minorRadius, int majorSegments, int minorSegments);

// A prism standing on y = 0 with regular n-gon caps (hexagons for n = 6).
ContentMesh makePrism(int sides, double radius, double height, Colour colour);

// A regular dodecahedron of twelve pentagons, each its own colour, resting on
// one face on y = 0; radius is the distance from its centre to its corners.
ContentMesh makeDodecahedron(double radius);

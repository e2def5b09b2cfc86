#pragma once
// The maths of placing a mesh record with the mouse: rotations about an
// arbitrary axis, the scale factor of a drag and the box of a placed mesh.
// Needs no OpenGL.

#include "geometry/Box3.h"
#include "geometry/Geometry.h"

// The rotation by `angle` about the axis a, composed from rotations about the
// coordinate axes: B2 * B1 turns a onto the x axis, the middle factor rotates
// about x and the transposes turn back. Uses the sign of axisRotation.
Matrix3 rotationAboutAxis(const Vector3& a, double angle);

// The factor a Shift drag by delta scales a mesh with: any drag to the left
// shrinks it by the drag length, a drag to the right and up grows it, a drag
// to the right and down leaves it as it is.
double dragScaleFactor(const Vector2& delta);

// m * diag(c, c, c, 1): scaling about the mesh origin in mesh coordinates.
Matrix4 scaledInMeshCoordinates(const Matrix4& m, double c);

// Widens box by the eight corners centre +- extent (the full extent on each
// side) placed by m.
void widenByPlacedBox(const Matrix4& m, const Point3& centre, const Vector3& extent, Box3& box);

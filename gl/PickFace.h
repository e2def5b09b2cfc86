#pragma once
// Finds the face of a mesh under the mouse.

#include "geometry/Geometry.h"
#include "utils/Mesh_Array.h"
#include "utils/Mesh_Mesh.h"

// toNdc maps mesh coordinates to clip coordinates, mouse is in normalised
// device coordinates. On a hit: face is the nearest front-facing face under
// the mouse (the later one in map order on a tie), weights holds one weight
// per corner (the hit triangle's barycentric weights, 0 elsewhere) and hit
// the point in mesh coordinates. Faces of more than six corners are never
// hit. Returns false, with face null and hit (0, 0, 0), when nothing is hit.
bool pickFace(const Matrix4& toNdc, const Mesh& mesh, const Point2& mouse, Face*& face, Array<double>& weights,
              Point3& hit);

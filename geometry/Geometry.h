#pragma once
// The geometry value types of the whole system: Point3, Vector3, Point2,
// Vector2, Matrix3, Matrix4 and Quaternion with their arithmetic.

#include "geometry/Matrices.h"
#include "geometry/Quaternion.h"
#include "geometry/Vectors.h"

#pragma once
// The geometry value types of the whole system: Point3, Vector3, Point2,
// Vector2, Matrix3, Matrix4 and Quaternion with their arithmetic.

#include "camera/Matrices.h"
#include "camera/Quaternion.h"
#include "camera/Vectors.h"

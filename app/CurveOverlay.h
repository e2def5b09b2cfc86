#pragma once
// B-spline curves as the view reads and shows them: the curve file (header and
// control points) and the drawing, a line strip through sampled points of every
// span and the control points as large points.

#include <iosfwd>

#include "numerics/BSplineCurve.h"
#include "utils/Mesh_Array.h"

// How much of a curve file was read.
enum class CurveRead { kNoCurve, kSomePoints, kComplete };

// Reads the header, then the control points, one x y z triple each, for as
// long as the stream supplies them whole and at most one per basis function.
// The curve keeps exactly the points read completely: nothing is allocated
// for points the file does not hold. kNoCurve when the header could not be
// read, kSomePoints when control points are missing.
CurveRead readCurveFile(BSplineCurve& curve, std::istream& is);

// The vertices of the curve's line strip: eleven samples per span, from the
// span's start to just below its end.
void curveStripPoints(const BSplineCurve& curve, Array<Point3>& points);
// How many control points are drawn: one per basis function, as far as the
// curve holds them.
int drawnControlPointCount(const BSplineCurve& curve);

// Draws every curve unlit: the first red, the second green, the third black,
// later ones in the colour left by the one before. Lighting stays off.
void drawCurves(const Array<BSplineCurve*>& curves);

#pragma once
// One placed mesh of the scene: the mesh with its appearance, its placement,
// colour and bounding box, and the name it was read under.

#include "geometry/Geometry.h"
#include "geometry/Rgb.h"
#include "io/MeshFileNames.h"

class ViewerMesh;
class MeshAppearance;

// A plain value: growing the record array copies records field by field, and
// a copy shares the mesh and appearance of the original. A record that is not
// `shared` owns both and the scene deletes them when it is cleared; a shared
// record (a repeated name in a scene file) points at an earlier record's
// objects and owns nothing.
struct MeshRecord {
  ViewerMesh* mesh = nullptr;
  MeshAppearance* appearance = nullptr;
  Matrix4 transform;              // mesh coordinates to world coordinates
  char name[kFileNameSize] = {};  // as the user or the scene file gave it
  char path[kFileNameSize] = {};  // the file as opened from the working folder
  bool shared = false;
  bool visible = true;  // only visible records are drawn; all are picked
  Rgb color;
  Point3 bboxCentre;    // mesh coordinates
  Vector3 bboxExtent;   // full size per axis, mesh coordinates
};

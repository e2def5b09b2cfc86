// Picking the current mesh, centring the camera and placing the current mesh
// with the mouse.
#include <cmath>

#include "gl/PickFace.h"
#include "scene/CameraSteps.h"
#include "scene/RecordMotion.h"
#include "scene/SceneView.h"
#include "utils/Mesh_ViewerMesh.h"

bool SceneView::pick(const Point2& pixel) {
  // Pixel rows count from the top, the camera's from the bottom: with height 600, row 0 becomes
  // 599.
  Point2 mouse = toNormalized(Point2(pixel.x, height - pixel.y - 1));
  currentIndex = -1;
  pickedFace = nullptr;
  pickWeights.clear();
  double best = 1e30;
  Point3 eye = position();
  Array<double> weights;
  for (int i = 0; i < records.num(); ++i) {
    const MeshRecord& r = records[i];
    Face* face = nullptr;
    Point3 hit;
    // The matrix includes the record's transform, so the mesh is tested in its own coordinates and
    // the hit comes back in them. It must go to world coordinates before distances of differently
    // placed meshes can be compared.
    if (!pickFace(complete * r.transform, *r.mesh, mouse, face, weights, hit)) continue;
    Point3 world = transformPoint(r.transform, hit);
    double d = length(world - eye);
    if (d < best) {
      best = d;
      currentIndex = i;
      pickedFace = face;
      pickWeights = weights;
      pickedPoint = world;
    }
  }
  return currentIndex != -1;
}

double SceneView::centerOnLargestMesh() {
  double threshold = 0.001;
  for (const MeshRecord& r : records) {
    double s = r.bboxExtent.x + r.bboxExtent.y + r.bboxExtent.z;
    // The threshold rises with each mesh framed, so the last framing wins: extent sums 5, 3 and 8
    // frame the first and the third and leave 8. If no sum exceeds 0.001, the camera stays and the
    // key step comes from 0.001.
    if (s > threshold) {
      frameBox(r.bboxCentre, r.bboxExtent);
      duro.setFocusDistance(length(r.bboxCentre - position()));
      threshold = s;
    }
  }
  keyTranslationStep = threshold / 30;
  return threshold / 3;
}

double SceneView::frameRecords(int first) {
  Box3 box;
  bool any = false;
  for (int i = first < 0 ? 0 : first; i < records.num(); ++i) {
    const MeshRecord& r = records[i];
    if (r.mesh->numVertices() == 0) continue;
    // The box helper puts the given extent on each side of the centre.
    widenByPlacedBox(r.transform, r.bboxCentre, r.bboxExtent / 2, box);
    any = true;
  }
  if (!any) return 0;
  const Point3 centre = box.centre();
  const Vector3 size = box.size();
  frameBox(centre, size);
  duro.setFocusDistance(length(centre - position()));
  double sum = size.x + size.y + size.z;
  // Keeps the key step above zero when the box has no size, as with a single vertex.
  if (sum < 0.001) sum = 0.001;
  keyTranslationStep = sum / 30;
  return sum;
}

double SceneView::framePoints(const Box3& box) {
  const Point3 centre = box.centre();
  // Twice the half size is the full extent: lo 0 and hi 4 give centre 2 and extent 4.
  frameBox(centre, 2 * (box.hi - centre));
  return length(box.size());
}

// Needs a current mesh; the callers here return early when currentIndex is -1.
Point3 SceneView::currentWorldCentre() const {
  const MeshRecord& r = records[currentIndex];
  return transformPoint(r.transform, r.bboxCentre);
}

void SceneView::centerOnPickedPoint() {
  // A pick that misses clears currentIndex but keeps pickedPoint, so the last hit can still be
  // centred, sized by the scene instead.
  Vector3 size = currentIndex == -1 ? sceneExtent : records[currentIndex].bboxExtent;
  duro.frameObject(pickedPoint, size);
}

void SceneView::centerOnCurrentMesh() {
  if (currentIndex == -1) return;
  duro.frameObject(currentWorldCentre(), records[currentIndex].bboxExtent);
}

void SceneView::focusOnCurrentMesh() {
  if (currentIndex == -1) return;
  duro.setFocusDistance(length(currentWorldCentre() - position()));
}

void SceneView::moveCurrentMesh(const Vector2& delta) {
  if (currentIndex == -1) return;
  // Scales the normalised delta to world units at the picked point's distance: at distance 10 with
  // a field of view of 90 degrees, s is 10 and a delta of 0.1 moves the mesh by 1.
  double s = length(pickedPoint - position()) * std::tan(fieldOfView / 2);
  Vector3 v = right() * (delta.x * s) + up() * (delta.y * s);
  Matrix4& m = records[currentIndex].transform;
  // Multiplied from the left, the shift acts after the mesh's own rotation and scale, along the
  // world directions in v.
  m = Matrix4::translation(v) * m;
  computeSceneBox();
}

void SceneView::rotateCurrentMesh(const Vector2& delta) {
  if (currentIndex == -1) return;
  Matrix4& m = records[currentIndex].transform;
  Matrix4 toMesh = inverse(m);
  // The rotation is multiplied from the right and so acts in mesh coordinates; the camera's axes
  // are taken there first, so that the mesh turns about the screen's directions. The mesh origin
  // keeps its place in the world.
  Vector3 r = transformVector(toMesh, right());
  Vector3 u = transformVector(toMesh, up());
  Matrix3 rotation = rotationAboutAxis(u, delta.x) * rotationAboutAxis(r, delta.y);
  m = m * fromMatrix3(rotation);
}

void SceneView::scaleCurrentMesh(const Vector2& delta) {
  if (currentIndex == -1) return;
  Matrix4& m = records[currentIndex].transform;
  m = scaledInMeshCoordinates(m, dragScaleFactor(delta));
  computeSceneBox();
}

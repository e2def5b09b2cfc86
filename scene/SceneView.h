#pragma once
// The scene, which is also the camera it is seen through: the lights, the
// placed meshes, the scene box, the current (picked) mesh, and the DUro that
// serves this camera.

#include <functional>
#include <iosfwd>
#include <string>
#include <unordered_map>

#include "camera/Camera.h"
#include "duro/DUroWidget.h"
#include "duro/LightSet.h"
#include "scene/MeshRecord.h"
#include "scene/RenderFlags.h"
#include "utils/Mesh_Array.h"

struct Face;

class SceneView : public Camera {
 public:
  // The reset camera, ambient (0.2, 0.2, 0.2) and the three default lights.
  SceneView();
  ~SceneView() override;
  SceneView(const SceneView&) = delete;
  SceneView& operator=(const SceneView&) = delete;

  // --- Picking and placing (mouse positions in pixels, deltas normalised) ---
  // Makes the nearest mesh under the pixel current, visible or not; the
  // earlier record wins a tie. False (and no current mesh) on a miss.
  bool pick(const Point2& pixel);
  // Frames the camera on the record with the largest extent sum; returns a
  // third of that sum (the dot size base) and sets keyTranslationStep.
  double centerOnLargestMesh();
  void centerOnPickedPoint();
  void centerOnCurrentMesh();
  void focusOnCurrentMesh();
  void moveCurrentMesh(const Vector2& delta);
  void rotateCurrentMesh(const Vector2& delta);
  void scaleCurrentMesh(const Vector2& delta);
  // The current record's bounding-box centre in world coordinates.
  Point3 currentWorldCentre() const;
  void computeSceneBox();
  // Deletes every record (shared objects once) and forgets the current mesh
  // and the picked face; the scene box is kept.
  void clear();
  // Re-uploads every appearance's textures with or without mip maps.
  void setMipMapping(bool on);

  // --- Loading ---
  // Reads a .m file into a new record (additional, or no record yet) or into
  // the last record.
  void readMesh(const char* name, bool additional);
  // The same for a mesh with its .tc texture file, from "x.m", "x.tc" or "x".
  void readMeshTexture(const char* name, bool additional);
  // When set, the mesh readers hand it to the mesh they read into, which
  // reports the fraction of the file read (GMesh::readProgress).
  std::function<void(double fraction)> readProgress;

  // --- Scene file ---
  // Replaces the scene by the file's lights, camera and records.
  void readScene(const char* name);
  void readScene(std::istream& is, const char* name);
  // Writes the scene; the old file stays as it was unless the whole scene
  // was written. False (with a line on standard error) when nothing was
  // written.
  bool writeScene(const char* name) const;
  bool writeScene(std::ostream& os) const;

  // --- Drawing ---
  // Clears to the background, loads the lights and the camera (through the
  // DUro when it is shown) and enables lighting, depth test and culling.
  void beginFrame(const Rgb& background, bool duroShown);
  void drawMeshes(const RenderFlags& flags);
  // Leaves lighting on, blending and texturing as the record left them.
  void drawRecord(const RenderFlags& flags, int index);

  LightSet lights;
  Array<MeshRecord> records;
  // Before the first mesh is read the box is the unit box at the origin, so
  // an empty scene still gets a sensible focus distance and dot size.
  Point3 sceneCentre{0, 0, 0};
  Vector3 sceneExtent{1, 1, 1};  // half size per axis
  int currentIndex = -1;
  Face* pickedFace = nullptr;  // null after a pick that missed
  Array<double> pickWeights;   // of the hit point, per corner of pickedFace
  Point3 pickedPoint;          // world coordinates of the last hit
  DUroWidget duro{*this};

 private:
  // A new record (additional, or none yet) or the last one, for refilling.
  MeshRecord& chooseRecord(bool additional);
  void deleteRecordObjects(MeshRecord& r);
  // What reading a scene keeps between records, so that each record costs the
  // same however many came before: the first record of every name, and the box
  // of the records read so far.
  struct SceneReading {
    std::unordered_map<std::string, int> firstByName;
    Point3 lo{1e30, 1e30, 1e30}, hi{-1e30, -1e30, -1e30};
  };
  bool readRecordEntry(std::istream& is, const char* sceneName, int i, SceneReading& reading);
  // readMeshTexture without measuring the scene box.
  void loadMeshTexture(const char* name, bool additional);
  void setSceneBox(const Point3& lo, const Point3& hi);
  void turnNormals(MeshRecord& r);
  // At least n black colours, for drawing without specular light.
  const Array<Rgb>& blackSpecularFor(int n);

  Array<Rgb> blackSpecular_;
};

#pragma once
// The scene, which is also the camera it is seen through: the lights, the
// placed meshes, the scene box, the current (picked) mesh, and the DUro that
// serves this camera.

#include <functional>
#include <iosfwd>
#include <string>
#include <unordered_map>

#include "camera/Camera.h"
#include "geometry/Box3.h"
#include "duro/DUroWidget.h"
#include "duro/LightSet.h"
#include "io/FileOpening.h"
#include "scene/MeshRecord.h"
#include "scene/ReducedMeshes.h"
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
  // Frames the camera on the box of the records from index `first` on, placed
  // by their transforms, as "Center mesh" frames one mesh: the focus on the
  // box centre and keyTranslationStep from its extent sum. Records without
  // vertices do not count. Returns the extent sum (at least 0.001), or 0 when
  // no record counts and the camera stays.
  double frameRecords(int first);
  // Frames the camera on a box of points from the front, as "Center dots"
  // does; an empty box stays inverted and sends the camera far away. Returns
  // the box's diagonal.
  double framePoints(const Box3& box);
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
  // Each reads into fresh objects first: a file that cannot be opened, or
  // that holds no vertex and no face, leaves the scene exactly as it was
  // (with a line on standard error, and the result saying why).
  // Reads a mesh file into a new record (additional, or no record yet) or
  // into the last record, which keeps its placement and appearance.
  ReadResult readMesh(const char* name, bool additional);
  // The same for a mesh with its .tc texture file, from "x.m", "x.tc", "x" or
  // "x.obj" (an OBJ mesh, with x.tc); the record gets a new appearance.
  ReadResult readMeshTexture(const char* name, bool additional);
  // Files of the exchange formats are read through the importer (MeshImport.h).
  // When set, the mesh readers hand readProgress to the reading, which reports
  // the fraction of the file read (GMesh::readProgress).
  std::function<void(double fraction)> readProgress;

  // --- Scene file ---
  // Replaces the scene by the file's lights, camera and records. A file that
  // cannot be opened or whose light block or camera line cannot be read
  // leaves the scene as it was; a fault after those keeps the records read
  // completely before it (usable but not complete).
  ReadResult readScene(const char* name);
  ReadResult readScene(std::istream& is, const char* name);
  // Writes the scene; the old file stays as it was unless the whole scene
  // was written. False (with a line on standard error) when nothing was
  // written.
  // Mesh names are written relative to the folder of name. False, with
  // "Cannot write NAME: reason" on standard error and the reason in error
  // when given, when the scene could not be written.
  bool writeScene(const char* name, std::string* error = nullptr) const;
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
  // While drawReduced is set, the faces of the meshes that have a reduced
  // copy are drawn from it, untextured; edges and normals as ever.
  ReducedMeshes reducedMeshes;
  bool drawReduced = false;

 private:
  // Puts a mesh just read into a new record (additional, or none yet) or into
  // the last one, deleting the mesh it held. With an appearance the record
  // takes it; without, a new record gets one and a refilled record keeps its
  // own, bound to the new mesh.
  MeshRecord& placeMesh(bool additional, ViewerMesh* mesh, MeshAppearance* appearance);
  void deleteRecordObjects(MeshRecord& r);
  // What reading a scene keeps between records, so that each record costs the
  // same however many came before: the first record of every name, and the box
  // of the records read so far.
  struct SceneReading {
    std::unordered_map<std::string, int> firstByName;
    Box3 box;
    std::string meshFault;  // the first mesh that could not be read whole
    std::string sceneName;  // the file being read, whose folder holds its meshes
  };
  // One record entry; empty, or what was wrong (the record is then not kept).
  std::string readRecordEntry(std::istream& is, int i, SceneReading& reading);
  // readMeshTexture without measuring the scene box; with keepEmpty a record
  // is added even when the mesh cannot be read (a scene keeps its entries).
  ReadResult loadMeshTexture(const char* name, bool additional, bool keepEmpty);
  void setSceneBox(const Box3& box);
};

// The scene file: the light block, the camera line, the record count and the
// records with their names, transforms and colours.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "camera/StreamExtract.h"
#include "scene/MeshAppearance.h"
#include "scene/RecordMotion.h"
#include "scene/SafeWriter.h"
#include "scene/SceneFileFormat.h"
#include "scene/SceneView.h"
#include "utils/Mesh_ViewerMesh.h"

bool SceneView::writeScene(std::ostream& os) const {
  lights.write(os);
  write(os);
  os << records.num() << '\n';
  for (const MeshRecord& r : records) {
    os << r.name << '\n';
    writeTransformRows(os, r.transform);
    os << r.color;
  }
  return bool(os);
}

bool SceneView::writeScene(const char* name) const {
  // A name the token reader cannot give back would garble every later field.
  for (int i = 0; i < records.num(); ++i) {
    if (const char* reason = unreadableNameReason(records[i].name)) {
      std::cerr << "Scene not written to " << name << ": the name of record " << i << " (\"" << records[i].name
                << "\") " << reason << '\n';
      return false;
    }
  }
  return writeFileSafely(name, [this](std::ostream& os) { return writeScene(os); });
}

void SceneView::readScene(const char* name) {
  std::ifstream is(name, std::ios::in | std::ios::binary);
  if (!is) {
    std::cerr << "Bad file " << name << '\n';
    clear();
    duro.setFocusDistance(length(sceneCentre - position()));
    return;
  }
  readScene(is, name);
}

void SceneView::turnNormals(MeshRecord& r) {
  for (Vertex* v : r.mesh->vertices()) {
    Vector3 n = transformVector(r.transform, v->normal);
    double len = length(n);
    v->normal = len >= 1e-15 ? n / len : v->normal;
  }
}

// One record entry; false (with one line saying why) when the entry could
// not be read completely, in which case no record of it is kept.
bool SceneView::readRecordEntry(std::istream& is, const char* sceneName, int i, SceneReading& reading) {
  char name[kFileNameSize];
  TokenRead got = readBoundedToken(is, name, sizeof name);
  if (got == TokenRead::kEnd) {
    std::cerr << "Scene file " << sceneName << " ends before record " << i << '\n';
    return false;
  }
  if (got == TokenRead::kTooLong || std::strlen(name) > size_t(kMaxRecordNameLength)) {
    std::cerr << "Scene file " << sceneName << ": the name of record " << i << " is longer than "
              << kMaxRecordNameLength << " characters\n";
    return false;
  }
  std::cout << name << '\n';

  Point3 oldCentre = sceneCentre;
  Vector3 oldExtent = sceneExtent;
  const auto first = reading.firstByName.find(name);
  const bool shared = first != reading.firstByName.end();
  if (shared) {
    MeshRecord copy = records[first->second];
    copy.shared = true;
    records.push(copy);
  } else {
    char path[kFileNameSize];
    std::snprintf(path, sizeof path, "%s%.*s", "./", kMaxRecordNameLength, name);  // the name fits: checked above
    loadMeshTexture(path, true);
    records.last().appearance->setBlendLighting(false, true);
    // The box of the records before, with the new one still unplaced.
    Point3 lo = reading.lo, hi = reading.hi;
    const MeshRecord& added = records.last();
    widenByPlacedBox(added.transform, added.bboxCentre, added.bboxExtent, lo, hi);
    setSceneBox(lo, hi);
  }

  MeshRecord& r = records.last();
  bool complete = readTransformRows(is, r.transform);
  complete = extractInto(is, r.color.r) && extractInto(is, r.color.g) && extractInto(is, r.color.b) && complete;
  if (!complete) {
    std::cerr << "Scene file " << sceneName << ": bad or missing numbers in record " << i << " (" << name << ")\n";
    deleteRecordObjects(r);
    records.pop();
    currentIndex = records.num() - 1;
    sceneCentre = oldCentre;
    sceneExtent = oldExtent;
    return false;
  }
  std::snprintf(r.name, sizeof r.name, "%s", name);
  if (!r.shared) turnNormals(r);
  reading.firstByName.emplace(name, records.num() - 1);
  widenByPlacedBox(r.transform, r.bboxCentre, r.bboxExtent, reading.lo, reading.hi);
  return true;
}

void SceneView::readScene(std::istream& is, const char* name) {
  clear();
  bool good = lights.read(is);
  if (!good) {
    std::cerr << "Scene file " << name << ": bad light block\n";
  } else {
    Camera::read(is);
    good = bool(is);
    if (!good) std::cerr << "Scene file " << name << ": bad camera line\n";
  }
  int n = 0;
  if (good && !(is >> n)) {
    std::cerr << "Scene file " << name << ": no record count\n";
    n = 0;
  } else if (n < 0) {
    std::cerr << "Scene file " << name << ": bad record count " << n << '\n';
    n = 0;
  }
  SceneReading reading;
  for (int i = 0; i < n; ++i)
    if (!readRecordEntry(is, name, i, reading)) break;
  duro.setFocusDistance(length(sceneCentre - position()));
}

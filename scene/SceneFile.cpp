// The scene file: the light block, the camera line, the record count and the
// records with their names, transforms and colours.
#include <cstdio>
#include <cstring>
#include <string>
#include <fstream>
#include <iostream>

#include "geometry/StreamExtract.h"
#include "scene/MeshAppearance.h"
#include "scene/RecordMotion.h"
#include "io/SafeWriter.h"
#include "scene/SceneFileFormat.h"
#include "scene/SceneView.h"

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

ReadResult SceneView::readScene(const char* name) {
  std::ifstream is;
  ReadResult result;
  result.file = name;
  if (!openForReading(is, name, result.reason)) return result;
  return readScene(is, name);
}

// One record entry; on a fault no record of it is kept.
std::string SceneView::readRecordEntry(std::istream& is, int i, SceneReading& reading) {
  char name[kFileNameSize];
  TokenRead got = readBoundedToken(is, name, sizeof name);
  if (got == TokenRead::kEnd) return "it ends before record " + std::to_string(i);
  if (got == TokenRead::kTooLong || std::strlen(name) > size_t(kMaxRecordNameLength))
    return "the name of record " + std::to_string(i) + " is longer than " + std::to_string(kMaxRecordNameLength) +
           " characters";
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
    // Relative names are taken from the working folder; an absolute name
    // (a mesh chosen in the file chooser) is taken as it is.
    char path[kFileNameSize];
    std::snprintf(path, sizeof path, "%s%.*s", name[0] == '/' ? "" : "./", kMaxRecordNameLength,
                  name);  // the name fits: checked above
    loadMeshTexture(path, true, true);
    records.last().appearance->setBlendLighting(false, true);
    // The box of the records before, with the new one still unplaced.
    Box3 box = reading.box;
    const MeshRecord& added = records.last();
    widenByPlacedBox(added.transform, added.bboxCentre, added.bboxExtent, box);
    setSceneBox(box);
  }

  MeshRecord& r = records.last();
  bool complete = readTransformRows(is, r.transform);
  complete = extractInto(is, r.color.r) && extractInto(is, r.color.g) && extractInto(is, r.color.b) && complete;
  if (!complete) {
    deleteRecordObjects(r);
    records.pop();
    currentIndex = records.num() - 1;
    sceneCentre = oldCentre;
    sceneExtent = oldExtent;
    return "bad or missing numbers in record " + std::to_string(i) + " (" + name + ")";
  }
  std::snprintf(r.name, sizeof r.name, "%s", name);
  // The normals stay in mesh coordinates, like the points: the record's
  // transform turns both when the record is drawn.
  reading.firstByName.emplace(name, records.num() - 1);
  widenByPlacedBox(r.transform, r.bboxCentre, r.bboxExtent, reading.box);
  return "";
}

ReadResult SceneView::readScene(std::istream& is, const char* name) {
  ReadResult result;
  result.file = name;
  auto problem = [&result, name](const std::string& what) {
    std::cerr << "Scene file " << name << ": " << what << '\n';
    if (result.reason.empty()) result.reason = what;
  };
  // The lights and the camera are read aside: a file without them is no
  // scene, and the scene stays as it was.
  LightSet newLights;
  if (!newLights.read(is)) {
    problem("bad light block");
    return result;
  }
  Camera newCamera(*this);
  newCamera.read(is);
  if (!is) {
    problem("bad camera line");
    return result;
  }
  clear();
  lights = newLights;
  Camera::operator=(newCamera);
  result.usable = true;
  result.complete = true;
  int n = 0;
  if (!(is >> n)) {
    problem("no record count");
    n = 0;
    result.complete = false;
  } else if (n < 0) {
    problem("bad record count " + std::to_string(n));
    n = 0;
    result.complete = false;
  }
  SceneReading reading;
  for (int i = 0; i < n; ++i) {
    std::string fault = readRecordEntry(is, i, reading);
    if (!fault.empty()) {
      problem(fault);
      result.complete = false;
      break;
    }
  }
  duro.setFocusDistance(length(sceneCentre - position()));
  return result;
}

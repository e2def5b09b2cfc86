// The scene file: the light block, the camera line, the record count and the
// records with their names, transforms and colours.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <fstream>
#include <iostream>

#include "geometry/StreamExtract.h"
#include "scene/MeshAppearance.h"
#include "scene/RecordMotion.h"
#include "io/SafeWriter.h"
#include "io/ScenePaths.h"
#include "scene/SceneFileFormat.h"
#include "scene/SceneView.h"

namespace {

void writeRecords(std::ostream& os, const Array<MeshRecord>& records, const std::vector<std::string>& names) {
  os << records.num() << '\n';
  for (int i = 0; i < records.num(); ++i) {
    os << quotedSceneName(names[size_t(i)]) << '\n';
    writeTransformRows(os, records[i].transform);
    os << records[i].color;
  }
}

}  // namespace

bool SceneView::writeScene(std::ostream& os) const {
  lights.write(os);
  write(os);
  std::vector<std::string> names;
  for (const MeshRecord& r : records) names.push_back(r.name);
  writeRecords(os, records, names);
  return bool(os);
}

bool SceneView::writeScene(const char* name, std::string* error) const {
  // Each mesh named from the scene file's folder, so that the scene opens
  // from any working folder. A name the token reader cannot give back would
  // garble every later field.
  std::vector<std::string> names;
  for (int i = 0; i < records.num(); ++i) {
    const MeshRecord& r = records[i];
    names.push_back(sceneRelativeName(name, r.path[0] ? r.path : r.name));
    const char* reason = r.name[0] ? unreadableNameReason(names.back().c_str()) : unreadableNameReason(r.name);
    if (reason) {
      std::string shown;  // the name on one line, for the title
      for (const char* c = r.name; *c; ++c) shown += *c == '\n' ? "\\n" : *c == '\r' ? "\\r" : std::string(1, *c);
      const std::string why = "the name of record " + std::to_string(i) + " (\"" + shown + "\") " + reason;
      std::cerr << "Cannot write " << name << ": " << why << '\n';
      if (error) *error = why;
      return false;
    }
  }
  std::string failure;
  const bool written = writeFileSafely(
      name,
      [this, &names](std::ostream& os) {
        lights.write(os);
        write(os);
        writeRecords(os, records, names);
        return bool(os);
      },
      failure);
  if (!written) {
    std::cerr << "Cannot write " << name << ": " << failure << '\n';
    if (error) *error = failure;
  }
  return written;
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
    // Relative names are found beside the scene file first, then in the
    // working folder; an absolute name (a mesh chosen in the file chooser) is
    // taken as it is.
    const std::string path = resolveSceneMeshName(reading.sceneName, name);
    const ReadResult mesh = loadMeshTexture(path.c_str(), true, true);
    std::snprintf(records.last().path, sizeof records.last().path, "%s", path.c_str());
    if (!mesh.complete && reading.meshFault.empty())
      reading.meshFault = (mesh.usable ? "mesh " + mesh.file + " read in part: " : "cannot read mesh " + mesh.file + ": ") +
                          mesh.reason;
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
  reading.sceneName = name;
  for (int i = 0; i < n; ++i) {
    std::string fault = readRecordEntry(is, i, reading);
    if (!fault.empty()) {
      problem(fault);
      result.complete = false;
      break;
    }
  }
  if (!reading.meshFault.empty()) {
    problem(reading.meshFault);
    result.complete = false;
  }
  duro.setFocusDistance(length(sceneCentre - position()));
  return result;
}

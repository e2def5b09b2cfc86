#include "io/FileOpening.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

#include "io/MeshImport.h"
#include "utils/Mesh_ReadStop.h"
#include "utils/Mesh_ViewerMesh.h"

const char* refusedForReading(const char* name) {
  struct stat info;
  if (stat(name, &info) != 0) return nullptr;  // opening it will say why
  if (S_ISDIR(info.st_mode)) return "it is a folder";
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "it is a device";
  return nullptr;
}

bool openForReading(std::ifstream& is, const char* name, std::string& reason) {
  if (const char* refused = refusedForReading(name)) {
    reason = refused;
  } else {
    errno = 0;
    is.open(name, std::ios::in | std::ios::binary);
    if (is.is_open()) return true;
    reason = errno ? std::strerror(errno) : "it cannot be opened";
  }
  std::cerr << "Bad file " << name << '\n';
  return false;
}

namespace {

// The read itself, through the importer or the .m reader.
bool loadGuarded(std::ifstream& is, ViewerMesh& mesh, ReadResult& result, const std::function<void(double)>& progress) {
  if (isImportedMeshName(result.file.c_str())) {
    MeshImportReport report = importMeshReporting(result.file.c_str(), mesh, progress);
    if (!report.read) {
      result.reason = report.error;
      return false;
    }
  } else {
    mesh.readProgress = progress;
    mesh.load(is);
    mesh.readProgress = nullptr;
  }
  if (mesh.numVertices() > 0 || mesh.numFaces() > 0 || readStop() != ReadStop::none) return true;
  result.reason = "it holds no vertex and no face";
  std::cerr << "Cannot read " << result.file << ": " << result.reason << '\n';
  return false;
}

}  // namespace

bool loadMeshFile(std::ifstream& is, ViewerMesh& mesh, ReadResult& result,
                  const std::function<void(double)>& progress) {
  GuardedRead guard;
  const bool loaded = loadGuarded(is, mesh, result, progress);
  if (readStop() == ReadStop::none) return loaded;
  // Stopped part-way: nothing of it is kept, and the memory goes back.
  const int vertices = mesh.numVertices();
  mesh.clearMesh();
  result.reason = readStop() == ReadStop::outOfMemory
                      ? "out of memory after " + std::to_string(vertices) + (vertices == 1 ? " vertex" : " vertices")
                      : "the read was stopped";
  std::cerr << "Cannot read " << result.file << ": " << result.reason << '\n';
  return false;
}

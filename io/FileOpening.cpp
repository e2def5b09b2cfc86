#include "io/FileOpening.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "io/MeshImport.h"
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

bool loadMeshFile(std::ifstream& is, ViewerMesh& mesh, ReadResult& result,
                  const std::function<void(double)>& progress) {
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
  if (mesh.numVertices() > 0 || mesh.numFaces() > 0) {
    if (!mesh.lostLines.count) return true;
    result.partial = true;
    result.reason = mesh.lostLines.reason;
    std::cerr << result.file << ": read in part: " << result.reason << '\n';
    return true;
  }
  result.reason = "it holds no vertex and no face";
  std::cerr << "Cannot read " << result.file << ": " << result.reason << '\n';
  return false;
}


#include "io/MeshImport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "io/ImportHelper.h"
#include "io/ImportLibrary.h"
#include "io/ImportPreChecks.h"
#include "io/ImportTransfer.h"
#include "io/MeshFileNames.h"
#include "io/OwnMeshReaders.h"
#include "utils/Mesh_ReadStop.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

// The exchange formats users have most, known without asking the import
// library, so that they reach the import (and its message) also when the
// library cannot be loaded.
bool commonExchangeExtension(const std::string& ext) {
  static const char* const common[] = {"ply", "stl", "off", "dae", "gltf", "glb", "3ds", "fbx", "x",   "lwo",
                                       "ac",  "ase", "ms3d", "3mf", "dxf", "smd", "nff", "x3d", "blend", "lws"};
  for (const char* c : common)
    if (ext == c) return true;
  return false;
}

// A FIFO or pipe read once into a file of a private temporary folder, under
// the same base name, so that the checks and the reader each read it whole.
class ReadOnceCopy {
 public:
  ~ReadOnceCopy() {
    if (!file_.empty()) std::remove(file_.c_str());
    if (!folder_.empty()) rmdir(folder_.c_str());
  }

  // The name to read: name itself for a regular file, else the copy, read
  // from source when the caller has the pipe open already (a second open
  // would wait for a writer that has gone); empty, with the reason in error,
  // when the copy failed.
  std::string of(const char* name, std::istream* source, std::string& error) {
    struct stat info;
    if (stat(name, &info) != 0 || S_ISREG(info.st_mode)) return name;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/meshimport-XXXXXX";
    if (!mkdtemp(&pattern[0])) {
      error = std::string("cannot copy it for reading: ") + std::strerror(errno);
      return "";
    }
    folder_ = pattern;
    const std::string base(name);
    file_ = folder_ + "/" + base.substr(base.rfind('/') + 1);
    std::ifstream opened;
    if (!source) opened.open(name, std::ios::binary);
    std::istream& in = source ? *source : opened;
    std::ofstream out(file_, std::ios::binary);
    out << in.rdbuf();
    if (in.bad() || !out.flush()) {
      error = "cannot copy it for reading";
      return "";
    }
    return file_;
  }

 private:
  std::string folder_, file_;
};

// Reads name into g: OFF, STL and PLY by the own readers in this process, every
// other format by the import library in the helper process. The pre-checks
// run here first, so that what they refuse never starts the helper.
bool readGeometry(const char* given, std::istream* source, const Rgb& meshColor,
                  const std::function<void(double)>& waiting, ImportedGeometry& g, std::string& error) {
  ReadOnceCopy copy;
  const std::string file = copy.of(given, source, error);
  if (file.empty()) return false;
  const char* name = file.c_str();
  if (!checkImportable(name, error)) return false;
  if (readWithOwnReader(name, meshColor, g)) return true;
  std::string bytes;
  if (!runImportHelper(name, meshColor, importLimitsFor(name), waiting, bytes, error)) return false;
  if (!deserializeGeometry(bytes, g)) {
    error = "the reader handed back incomplete data";
    return false;
  }
  return true;
}

}  // namespace

bool isImportedMeshName(const char* name) {
  const std::string ext = lowerExtension(name);
  // The own formats are told apart before the import library is asked (and
  // loaded).
  if (ext.empty() || ext == "m" || ext == "obj") return false;
  return commonExchangeExtension(ext) || knownExtensions().count(ext) > 0;
}

const char* meshFilePattern() {
  return "*.{m,obj,ply,stl,off,dae,gltf,glb,3ds,fbx,x,lwo,ac,ase,ms3d,3mf,dxf,smd,nff,x3d}";
}

MeshImportReport importMesh(const char* name, ViewerMesh& mesh, const std::function<void(double)>& progress,
                            std::istream* source) {
  MeshImportReport report;
  mesh.clearMesh();

  // While the helper reads, the progress rises towards one half as the time
  // goes (a third after about half a second, so that the viewer shows a long
  // read and handles its events); building the mesh is the second half.
  const bool ownReader = hasOwnReader(name);
  double told = 0;
  auto waiting = [&](double seconds) {
    const double f = 0.5 * (1 - std::exp(-seconds / 0.5));
    if (progress && f > told) progress(told = f);
  };
  ImportedGeometry g;
  if (!readGeometry(name, source, mesh.meshColor, waiting, g, report.error)) return report;
  if (!g.read) {
    report.error = g.error;
    return report;
  }
  if (g.vertices.empty() && g.faceCount == 0 && g.unreadFaces == 0) {
    report.error = "it holds no mesh";
    return report;
  }
  report.read = true;
  report.refusedFaces = int(std::min<std::size_t>(g.unreadFaces, 1u << 30));
  report.unreadFaces = report.refusedFaces;
  auto building = [&](double fraction) {
    const double f = ownReader ? fraction : 0.5 + 0.5 * fraction;
    if (progress && (f > told || fraction >= 1)) progress(told = f);
  };

  const std::size_t vertexCount = g.vertices.size() / 6;
  std::vector<Vertex*> vertices(vertexCount);
  for (std::size_t i = 0; i < vertexCount; ++i) {
    const double* k = &g.vertices[6 * i];
    if (!keepReserveFor(long(i))) break;
    Vertex* v = mesh.createVertex(int(i) + 1);
    mesh.setPoint(v, Point3(k[0], k[1], k[2]));
    v->color = g.anyColour ? Rgb(k[3], k[4], k[5]) : mesh.meshColor;
    vertices[i] = v;
  }

  std::size_t done = 0;
  Array<Vertex*> ring;
  for (std::size_t at = 0; at < g.faces.size();) {
    if (++done % 65536 == 0) building(double(done) / double(std::max<std::size_t>(g.faceCount, 1)));
    if (!keepReserveFor(long(vertexCount + done)) || readStop() != ReadStop::none) break;  // the caller frees the mesh
    const std::int32_t n = g.faces[at++];
    if (n < 3 || std::size_t(n) > g.faces.size() - at) {
      // A damaged list: nothing after it can be trusted, and every face it
      // announced is lost.
      report.refusedFaces += int(std::min<std::size_t>(g.faceCount - std::min(g.faceCount, done - 1), 1u << 30));
      break;
    }
    ring.clear();
    bool inRange = true;
    for (std::int32_t k = 0; k < n; ++k) {
      const std::int32_t id = g.faces[at + std::size_t(k)];
      if (id < 0 || std::size_t(id) >= vertexCount)
        inRange = false;
      else if (inRange)
        ring.push(vertices[std::size_t(id)]);
    }
    at += std::size_t(n);
    if (inRange && mesh.legalCreateFace(ring))
      mesh.createFace(ring);
    else
      report.refusedFaces++;
  }
  if (readStop() != ReadStop::none) return report;
  mesh.updateNormals();
  mesh.normalsStale = true;
  building(1);
  return report;
}

MeshImportReport importMeshReporting(const char* name, ViewerMesh& mesh, const std::function<void(double)>& progress,
                                     std::istream* source) {
  MeshImportReport report = importMesh(name, mesh, progress, source);
  if (!report.read) {
    std::cerr << "Cannot read " << name << ": " << report.error << '\n';
    return report;
  }
  if (report.refusedFaces > 0) {
    std::cerr << name << ": " << report.refusedFaces << (report.refusedFaces == 1 ? " face" : " faces");
    if (report.unreadFaces == 0)
      std::cerr << " skipped (a side used twice or a corner repeated)\n";
    else
      std::cerr << " skipped (" << report.unreadFaces << " cut off or unreadable in the file, the others a side "
                << "used twice, a corner repeated or out of range)\n";
  }
  return report;
}

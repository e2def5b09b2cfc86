#include "io/MeshImport.h"

#include <assimp/scene.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "io/CornerJoining.h"
#include "io/ImportLibrary.h"
#include "io/ImportPreChecks.h"
#include "io/ImportTransfer.h"
#include "io/IsolatedRun.h"
#include "io/MeshFileNames.h"
#include "utils/Mesh_ReadStop.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

struct PlacedMesh {
  const aiMesh* mesh;
  aiMatrix4x4 transform;
};

// Every mesh of the node tree with the product of the transforms above it. A
// mesh index out of range is left out; the depth is bounded so that a cycle in
// a malformed tree cannot recurse without end.
void collectMeshes(const aiScene& scene, const aiNode* node, const aiMatrix4x4& above,
                   std::vector<PlacedMesh>& out, int depth = 0) {
  if (!node || depth > 256) return;
  aiMatrix4x4 here = above * node->mTransformation;
  for (unsigned i = 0; i < node->mNumMeshes; ++i)
    if (node->mMeshes[i] < scene.mNumMeshes && scene.mMeshes[node->mMeshes[i]])
      out.push_back({scene.mMeshes[node->mMeshes[i]], here});
  for (unsigned i = 0; i < node->mNumChildren; ++i) collectMeshes(scene, node->mChildren[i], here, out, depth + 1);
}

// Runs the import library on name and joins the corners of every mesh.
ImportedGeometry readGeometry(const char* name, const Rgb& meshColor) {
  ImportedGeometry g;
  const ImportLibrary& library = importLibrary();
  if (!library.loaded()) {
    g.error = library.error;
    return g;
  }
  // Released on every way out.
  std::unique_ptr<const aiScene, decltype(library.releaseImport)> imported(library.importFile(name, 0),
                                                                           library.releaseImport);
  const aiScene* scene = imported.get();
  if (!scene || !scene->mRootNode) {
    const char* why = library.errorString();
    g.error = why && *why ? why : "the importer read nothing";
    return g;
  }
  g.read = true;

  std::vector<PlacedMesh> placed;
  collectMeshes(*scene, scene->mRootNode, aiMatrix4x4(), placed);
  std::size_t corners = 0;
  for (const PlacedMesh& pm : placed) {
    corners += pm.mesh->mNumVertices;
    g.anyColour = g.anyColour || pm.mesh->mColors[0];
  }

  // First the vertices of every mesh (joined), then the faces on them.
  CornerJoiner joiner(corners);
  std::vector<std::vector<int>> vertexOf(placed.size());
  // A mesh without colours beside one with them gives its vertices meshColor.
  const aiColor4D noColour = g.anyColour ? aiColor4D(float(meshColor.r), float(meshColor.g), float(meshColor.b), 1)
                                         : aiColor4D(0, 0, 0, 1);
  for (std::size_t m = 0; m < placed.size(); ++m) {
    const aiMesh* am = placed[m].mesh;
    if (!am->mVertices) continue;
    vertexOf[m].resize(am->mNumVertices);
    const bool identity = placed[m].transform.IsIdentity();
    for (unsigned i = 0; i < am->mNumVertices; ++i) {
      const aiVector3D p = identity ? am->mVertices[i] : placed[m].transform * am->mVertices[i];
      vertexOf[m][i] = joiner.find(p, am->mColors[0] ? am->mColors[0][i] : noColour);
    }
  }
  g.vertices.reserve(joiner.count() * 6);
  for (std::size_t i = 0; i < joiner.count(); ++i) {
    const Point3 p = joiner.position(i);
    const Rgb c = joiner.colour(i);
    for (double x : {p.x, p.y, p.z, c.r, c.g, c.b}) g.vertices.push_back(float(x));
  }
  for (std::size_t m = 0; m < placed.size(); ++m) {
    const aiMesh* am = placed[m].mesh;
    if (!am->mFaces) continue;
    const std::vector<int>& ids = vertexOf[m];
    for (unsigned f = 0; f < am->mNumFaces; ++f) {
      const aiFace& face = am->mFaces[f];
      if (face.mNumIndices < 3) continue;  // points and lines are not faces
      g.faces.push_back(std::int32_t(face.mNumIndices));
      for (unsigned k = 0; k < face.mNumIndices; ++k)
        g.faces.push_back(face.mIndices[k] < ids.size() ? ids[face.mIndices[k]] : -1);
      g.faceCount++;
    }
  }
  return g;
}

}  // namespace

bool isImportedMeshName(const char* name) {
  const std::string ext = lowerExtension(name);
  // The own formats are told apart before the import library is asked (and
  // loaded).
  if (ext.empty() || ext == "m" || ext == "obj") return false;
  return knownExtensions().count(ext) > 0;
}

const char* meshFilePattern() {
  return "*.{m,obj,ply,stl,off,dae,gltf,glb,3ds,fbx,x,lwo,ac,ase,ms3d,3mf,dxf,smd,nff,x3d}";
}

MeshImportReport importMesh(const char* name, ViewerMesh& mesh, const std::function<void(double)>& progress) {
  MeshImportReport report;
  mesh.clearMesh();

  // The library runs in a child process: some malformed files make it crash,
  // corrupt its heap or exhaust memory, which must not take the viewer along.
  // The checks of what it is known to fail on read the file there too.
  std::string bytes;
  const Rgb meshColor = mesh.meshColor;
  auto produce = [name, meshColor](std::string& out) {
    ImportedGeometry refused;
    if (!checkImportable(name, refused.error))
      out = serializeGeometry(refused);
    else
      out = serializeGeometry(readGeometry(name, meshColor));
  };
  ImportedGeometry g;
  if (!runIsolated(produce, importMemoryLimit(name), bytes, report.error)) return report;
  if (!deserializeGeometry(bytes, g)) {
    report.error = "the reader handed back incomplete data";
    return report;
  }
  if (!g.read) {
    report.error = g.error;
    return report;
  }
  report.read = true;

  const std::size_t vertexCount = g.vertices.size() / 6;
  std::vector<Vertex*> vertices(vertexCount);
  for (std::size_t i = 0; i < vertexCount; ++i) {
    const float* k = &g.vertices[6 * i];
    if (!keepReserveFor(long(i))) break;
    Vertex* v = mesh.createVertex(int(i) + 1);
    mesh.setPoint(v, Point3(k[0], k[1], k[2]));
    v->color = g.anyColour ? Rgb(k[3], k[4], k[5]) : mesh.meshColor;
    vertices[i] = v;
  }

  std::size_t done = 0;
  Array<Vertex*> ring;
  for (std::size_t at = 0; at < g.faces.size();) {
    if (progress && ++done % 65536 == 0) progress(double(done) / double(std::max<std::size_t>(g.faceCount, 1)));
    if (!keepReserveFor(long(vertexCount + done)) || readStop() != ReadStop::none) break;  // the caller frees the mesh
    const std::int32_t n = g.faces[at++];
    if (n < 3 || std::size_t(n) > g.faces.size() - at) {
      report.refusedFaces++;
      break;  // a damaged list: nothing after it can be trusted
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
  if (progress) progress(1);
  return report;
}

MeshImportReport importMeshReporting(const char* name, ViewerMesh& mesh,
                                     const std::function<void(double)>& progress) {
  MeshImportReport report = importMesh(name, mesh, progress);
  if (!report.read) {
    std::cerr << "Cannot read " << name << ": " << report.error << '\n';
    return report;
  }
  if (report.refusedFaces > 0)
    std::cerr << name << ": " << report.refusedFaces
              << (report.refusedFaces == 1 ? " face" : " faces")
              << " skipped (a side used twice or a corner repeated)\n";
  return report;
}

#include "io/ImportReading.h"

#include <assimp/scene.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <initializer_list>
#include <memory>
#include <vector>

#include "io/CornerJoining.h"
#include "io/GltfOneTransforms.h"
#include "io/ImportLibrary.h"
#include "io/MeshFileNames.h"

namespace {

struct PlacedMesh {
  const aiMesh* mesh;
  aiMatrix4x4 transform;
};

// Every mesh of the node tree with the product of the transforms above it. A
// mesh index out of range is left out; the depth is bounded so that a cycle in
// a malformed tree cannot recurse without end.
// A node's own transform is taken from fixed, by the node's name, where it is
// there.
void collectMeshes(const aiScene& scene, const aiNode* node, const aiMatrix4x4& above,
                   const std::map<std::string, aiMatrix4x4>& fixed, std::vector<PlacedMesh>& out, int depth = 0) {
  if (!node || depth > 256) return;
  const auto own = fixed.find(node->mName.C_Str());
  aiMatrix4x4 here = above * (own != fixed.end() ? own->second : node->mTransformation);
  for (unsigned i = 0; i < node->mNumMeshes; ++i)
    if (node->mMeshes[i] < scene.mNumMeshes && scene.mMeshes[node->mMeshes[i]])
      out.push_back({scene.mMeshes[node->mMeshes[i]], here});
  for (unsigned i = 0; i < node->mNumChildren; ++i)
    collectMeshes(scene, node->mChildren[i], here, fixed, out, depth + 1);
}

// The node transforms of a glTF 1.0 file, which the library composes in the
// wrong order; it names each node by its id.
std::map<std::string, aiMatrix4x4> fixedNodeTransforms(const char* name) {
  const std::string ext = lowerExtension(name);
  if (ext != "gltf" && ext != "glb") return {};
  std::ifstream is(name, std::ios::binary);
  // A binary file of another version is told by its header, unread.
  char head[8] = {};
  is.read(head, sizeof head);
  if (std::string_view(head, 4) == "glTF" && head[4] != 1) return {};
  is.clear();
  is.seekg(0);
  const std::string bytes((std::istreambuf_iterator<char>(is)), std::istreambuf_iterator<char>());
  return gltfOneNodeTransforms(bytes);
}

// True for a COLLADA file without a geometry element: its meshes can come
// from nowhere else, and the library fills such a file (cameras or lights
// only) with shapes of its own.
bool colladaWithoutGeometry(const char* name) {
  if (lowerExtension(name) != "dae") return false;
  std::ifstream is(name, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(is)), std::istreambuf_iterator<char>());
  return text.find("<geometry") == std::string::npos;
}

}  // namespace

ImportedGeometry readWithImportLibrary(const char* name, const Rgb& meshColor) {
  ImportedGeometry g;
  if (colladaWithoutGeometry(name)) {
    g.read = true;  // read, and holds no mesh
    return g;
  }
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
  collectMeshes(*scene, scene->mRootNode, aiMatrix4x4(), fixedNodeTransforms(name), placed);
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
    for (double x : {p.x, p.y, p.z, c.r, c.g, c.b}) g.vertices.push_back(x);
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

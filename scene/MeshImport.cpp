#include "scene/MeshImport.h"

#include <assimp/cimport.h>
#include <assimp/scene.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <unordered_set>
#include <vector>

#include "utils/Mesh_ViewerMesh.h"

namespace {

// The import library, loaded when the first file's name or content needs it:
// a program that reads no exchange format (most tests among them) never loads
// it and the libraries it brings along.
struct ImportLibrary {
  decltype(&aiImportFile) importFile = nullptr;
  decltype(&aiReleaseImport) releaseImport = nullptr;
  decltype(&aiGetErrorString) errorString = nullptr;
  decltype(&aiGetExtensionList) extensionList = nullptr;
  std::string error;  // why it could not be loaded
  bool loaded() const { return importFile && releaseImport && errorString && extensionList; }
};

const ImportLibrary& importLibrary() {
  static const ImportLibrary library = [] {
    ImportLibrary l;
    void* handle = dlopen(MESHVIEW_ASSIMP_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      l.error = std::string("the import library cannot be loaded: ") + (why ? why : MESHVIEW_ASSIMP_LIBRARY);
      return l;
    }
    l.importFile = reinterpret_cast<decltype(&aiImportFile)>(dlsym(handle, "aiImportFile"));
    l.releaseImport = reinterpret_cast<decltype(&aiReleaseImport)>(dlsym(handle, "aiReleaseImport"));
    l.errorString = reinterpret_cast<decltype(&aiGetErrorString)>(dlsym(handle, "aiGetErrorString"));
    l.extensionList = reinterpret_cast<decltype(&aiGetExtensionList)>(dlsym(handle, "aiGetExtensionList"));
    if (!l.loaded()) l.error = "the import library " MESHVIEW_ASSIMP_LIBRARY " lacks its C interface";
    return l;  // the library stays loaded until the process ends
  }();
  return library;
}

// The extension of name after its last dot, in lower case; empty without one
// or when a folder separator follows the dot.
std::string lowerExtension(const char* name) {
  const char* dot = std::strrchr(name, '.');
  if (!dot || std::strchr(dot, '/')) return std::string();
  std::string ext(dot + 1);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// Joins corners into vertices: an open-addressing table of the vertices made
// so far, keyed on the exact bits of the placed position and of the colour
// (single precision, as the importer holds them). The importer's own joining
// compares every attribute (STL's face normals would keep its triangles apart)
// and costs several times more.
class CornerJoiner {
 public:
  explicit CornerJoiner(std::size_t corners) {
    // Most formats that repeat corners repeat each about six times.
    std::size_t size = 1024;
    while (size < corners / 2) size *= 2;
    slots_.assign(size, -1);
    keys_.reserve(size / 2);
  }

  // The index of the vertex at p with colour c, made when it is new.
  int find(const aiVector3D& p, const aiColor4D& c) {
    // + 0.0f turns -0 into +0, which compares equal to it.
    const Key key{{p.x + 0.0f, p.y + 0.0f, p.z + 0.0f, c.r + 0.0f, c.g + 0.0f, c.b + 0.0f}};
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash(key) & mask;; i = (i + 1) & mask) {
      int slot = slots_[i];
      if (slot < 0) {
        slots_[i] = int(keys_.size());
        keys_.push_back(key);
        if (2 * keys_.size() > slots_.size()) grow();
        return int(keys_.size()) - 1;
      }
      if (std::memcmp(&keys_[std::size_t(slot)], &key, sizeof key) == 0) return slot;
    }
  }

  std::size_t count() const { return keys_.size(); }
  Point3 position(std::size_t i) const { return Point3(keys_[i].v[0], keys_[i].v[1], keys_[i].v[2]); }
  Rgb colour(std::size_t i) const { return Rgb(keys_[i].v[3], keys_[i].v[4], keys_[i].v[5]); }

 private:
  struct Key {
    float v[6];
  };

  static std::uint64_t hash(const Key& key) {
    std::uint64_t h = 0;
    for (int k = 0; k < 6; k += 2) {
      std::uint64_t bits;
      std::memcpy(&bits, &key.v[k], sizeof bits);
      h = (h ^ bits) * 0x9e3779b97f4a7c15ull;
      h ^= h >> 29;
    }
    return h ^ (h >> 32);
  }

  void grow() {
    std::vector<int> bigger(slots_.size() * 2, -1);
    std::size_t mask = bigger.size() - 1;
    for (std::size_t k = 0; k < keys_.size(); ++k) {
      std::size_t i = hash(keys_[k]) & mask;
      while (bigger[i] >= 0) i = (i + 1) & mask;
      bigger[i] = int(k);
    }
    slots_.swap(bigger);
  }

  std::vector<int> slots_;
  std::vector<Key> keys_;
};

// The importer's PLY reader sizes its tables by the element counts of the
// header before it reads any element, and a count far beyond the file's size
// costs it minutes or all memory. Every element takes at least one byte per
// property, so a count above what the rest of the file can hold is refused.
// False, with the reason in error, for such a header; a file that is not PLY
// or whose header does not end is left to the importer.
bool plyCountsFit(const char* name, std::string& error) {
  std::ifstream is(name, std::ios::in | std::ios::binary);
  struct stat info;
  if (!is || stat(name, &info) != 0) return true;
  std::string line;
  if (!std::getline(is, line) || line.compare(0, 3, "ply") != 0) return true;
  struct Element {
    std::string name;
    unsigned long long count;
    unsigned long long properties;
  };
  std::vector<Element> elements;
  bool ended = false;
  for (int lines = 0; lines < 10000 && !ended && std::getline(is, line); ++lines) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "element") {
      Element e{std::string(), 0, 0};
      std::string count;
      words >> e.name >> count;
      e.count = std::strtoull(count.c_str(), nullptr, 10);
      elements.push_back(e);
    } else if (word == "property" && !elements.empty()) {
      elements.back().properties++;
    } else if (word == "end_header") {
      ended = true;
    }
  }
  if (!ended) return true;
  const std::streamoff body = is.tellg();
  if (body < 0) return true;
  const unsigned long long bytes = (unsigned long long)(info.st_size) - (unsigned long long)(body);
  for (const Element& e : elements) {
    const unsigned long long perEntry = e.properties ? e.properties : 1;
    if (e.count > bytes / perEntry) {
      error = "the header announces " + std::to_string(e.count) + " entries of element \"" + e.name +
              "\", more than the " + std::to_string(bytes) + " bytes after it can hold";
      return false;
    }
  }
  return true;
}

// The extensions the import library reads, lower case, asked of it once: a
// scene asks for the name of each of its records. Empty without the library.
const std::unordered_set<std::string>& knownExtensions() {
  static const std::unordered_set<std::string> known = [] {
    std::unordered_set<std::string> extensions;
    const ImportLibrary& library = importLibrary();
    if (!library.loaded()) return extensions;
    aiString names;  // "*.3ds;*.dae;..."
    library.extensionList(&names);
    const std::string list(names.C_Str());
    std::size_t start = 0;
    while (start < list.size()) {
      std::size_t end = list.find(';', start);
      if (end == std::string::npos) end = list.size();
      const std::string item = list.substr(start, end - start);
      if (item.compare(0, 2, "*.") == 0) extensions.insert(lowerExtension(item.c_str()));
      start = end + 1;
    }
    return extensions;
  }();
  return known;
}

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
  if (lowerExtension(name) == "ply" && !plyCountsFit(name, report.error)) return report;
  const ImportLibrary& library = importLibrary();
  if (!library.loaded()) {
    report.error = library.error;
    return report;
  }
  // Released on every way out.
  std::unique_ptr<const aiScene, decltype(library.releaseImport)> imported(library.importFile(name, 0),
                                                                           library.releaseImport);
  const aiScene* scene = imported.get();
  if (!scene || !scene->mRootNode) {
    const char* why = library.errorString();
    report.error = why && *why ? why : "the importer read nothing";
    return report;
  }
  report.read = true;

  std::vector<PlacedMesh> placed;
  collectMeshes(*scene, scene->mRootNode, aiMatrix4x4(), placed);
  std::size_t corners = 0;
  bool anyColour = false;
  for (const PlacedMesh& pm : placed) {
    corners += pm.mesh->mNumVertices;
    anyColour = anyColour || pm.mesh->mColors[0];
  }

  // First the vertices of every mesh (joined), then the faces on them.
  CornerJoiner joiner(corners);
  std::vector<std::vector<int>> vertexOf(placed.size());
  // A mesh without colours beside one with them gives its vertices meshColor.
  const aiColor4D noColour = anyColour ? aiColor4D(float(mesh.meshColor.r), float(mesh.meshColor.g),
                                                   float(mesh.meshColor.b), 1)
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
  std::vector<Vertex*> vertices(joiner.count());
  for (std::size_t i = 0; i < joiner.count(); ++i) {
    Vertex* v = mesh.createVertex(int(i) + 1);
    mesh.setPoint(v, joiner.position(i));
    v->color = anyColour ? joiner.colour(i) : mesh.meshColor;
    vertices[i] = v;
  }

  std::size_t faces = 0, done = 0;
  for (const PlacedMesh& pm : placed) faces += pm.mesh->mFaces ? pm.mesh->mNumFaces : 0;
  Array<Vertex*> ring;
  for (std::size_t m = 0; m < placed.size(); ++m) {
    const aiMesh* am = placed[m].mesh;
    if (!am->mFaces) continue;
    const std::vector<int>& ids = vertexOf[m];
    for (unsigned f = 0; f < am->mNumFaces; ++f) {
      if (progress && ++done % 65536 == 0) progress(double(done) / double(faces));
      const aiFace& face = am->mFaces[f];
      if (face.mNumIndices < 3) continue;  // points and lines are not faces
      ring.clear();
      bool inRange = true;
      for (unsigned k = 0; k < face.mNumIndices && inRange; ++k) {
        inRange = face.mIndices[k] < ids.size();
        if (inRange) ring.push(vertices[std::size_t(ids[face.mIndices[k]])]);
      }
      if (inRange && mesh.legalCreateFace(ring))
        mesh.createFace(ring);
      else
        report.refusedFaces++;
    }
  }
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

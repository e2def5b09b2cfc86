#include "scene/MeshImport.h"

#include <assimp/cimport.h>
#include <assimp/scene.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <unordered_set>
#include <utility>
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

// Spaces and tabs, the only blanks the importer's readers skip.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The words of a line, split at spaces and tabs.
std::vector<std::string> blankSeparatedWords(const std::string& line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isBlank(line[i])) ++i;
    std::size_t start = i;
    while (i < line.size() && !isBlank(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The importer's PLY reader reads its header through a line reader over the
// first megabyte of the file. That reader ends a line at a NUL, a form feed or
// a carriage return too, and from such a character at the start of a line it
// searches for the next newline without regard to the end of what it holds:
// near the end of the file it runs past it, and reads on without end or into
// memory that is not its own. The header ends with the line end_header; one
// that does not end so makes it read on in the same way. Its tables are sized
// by the element counts of the header before any element is read, and a
// count far beyond the file's size costs it minutes or all memory.
//
// PlyHeaderLines takes the lines as that reader does, within the first
// megabyte; next is false where it would run past what it holds.
class PlyHeaderLines {
 public:
  explicit PlyHeaderLines(std::string text) : text_(std::move(text)) {}

  bool next(std::string& line) {
    if (pos_ < text_.size() && isLineEnd(text_[pos_])) {
      while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      ++pos_;
    }
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !isLineEnd(text_[pos_])) ++pos_;
    if (pos_ >= text_.size()) return false;
    line = text_.substr(start, pos_ - start);
    ++pos_;
    return true;
  }

  // Where the next line starts.
  std::size_t position() const { return pos_; }

  static constexpr std::size_t kBlock = 1 << 20;

 private:
  static bool isLineEnd(char c) { return c == '\r' || c == '\n' || c == '\0' || c == '\f'; }

  std::string text_;
  std::size_t pos_ = 0;
};

// The leading decimal digits of word, wrapping around as the importer's
// 32-bit reading of counts does.
std::uint32_t leadingCount(const std::string& word) {
  std::uint32_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') break;
    value = value * 10 + std::uint32_t(c - '0');
  }
  return value;
}

// Such files are refused: a header that does not end within the first
// megabyte, and counts above what the rest of the file can hold (every element
// takes at least one byte per property). False, with the reason in error, for
// such a file; a file that does not begin with "ply" is left to the importer,
// which refuses it.
bool plyReadable(const char* name, std::string& error) {
  std::ifstream is(name, std::ios::in | std::ios::binary);
  struct stat info;
  if (!is || stat(name, &info) != 0) return true;
  std::string head(PlyHeaderLines::kBlock, '\0');
  is.read(&head[0], std::streamsize(head.size()));
  head.resize(std::size_t(is.gcount()));
  PlyHeaderLines lines(std::move(head));
  std::string line;
  if (!lines.next(line) || line.size() < 3 || std::tolower(static_cast<unsigned char>(line[0])) != 'p' ||
      std::tolower(static_cast<unsigned char>(line[1])) != 'l' || std::tolower(static_cast<unsigned char>(line[2])) != 'y')
    return true;
  struct Element {
    std::string name;
    unsigned long long count;
    unsigned long long properties;
  };
  std::vector<Element> elements;
  bool ended = false;
  while (!ended) {
    if (!lines.next(line)) {
      error = "its header does not end (no end_header line within its first megabyte)";
      return false;
    }
    const std::vector<std::string> words = blankSeparatedWords(line);
    if (words.empty()) {
      continue;
    } else if (words[0] == "element") {
      // The importer passes over the name only when it knows it; otherwise
      // it reads the count from the name itself.
      static const char* const known[] = {"vertex", "face", "tristrips", "edge", "material"};
      const bool named = words.size() > 1 && std::find(std::begin(known), std::end(known), words[1]) != std::end(known);
      const std::size_t countWord = named ? 2 : 1;
      elements.push_back({words.size() > 1 ? words[1] : std::string(),
                          words.size() > countWord ? leadingCount(words[countWord]) : 0, 0});
    } else if (words[0] == "property" && !elements.empty()) {
      elements.back().properties++;
    } else if (words[0] == "end_header") {
      ended = true;
    }
  }
  const unsigned long long bytes = (unsigned long long)(info.st_size) - lines.position();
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

// The importer converts its text formats to UTF-8 by the byte order mark at
// the start. For the UTF-32 marks it runs past the end of its copy of the file
// (swapping words up to the last byte for 00 00 FE FF, reading a word beyond
// it for FE FF 00 00). False, with the reason in error, for such a file; with
// swappedToo, also for the mark FE FF, whose bytes it swaps in pairs.
bool withoutWideTextMark(const char* name, std::string& error, bool swappedToo = false) {
  std::ifstream is(name, std::ios::in | std::ios::binary);
  unsigned char head[4] = {1, 1, 1, 1};
  is.read(reinterpret_cast<char*>(head), 4);
  const bool utf32 = (head[0] == 0 && head[1] == 0 && head[2] == 0xfe && head[3] == 0xff) ||
                     (head[0] == 0xfe && head[1] == 0xff && head[2] == 0 && head[3] == 0);
  const bool swapped = head[0] == 0xfe && head[1] == 0xff;
  if (!utf32 && !(swappedToo && swapped)) return true;
  error = std::string("it begins with a ") + (utf32 ? "UTF-32" : "UTF-16") + " byte order mark";
  return false;
}

// The importer's OFF reader takes the vertex and face counts of the header
// and sizes its arrays by them; then it reads a line per vertex and a line per
// face into a buffer of 4096 characters that a longer line overruns by one.
// A face line whose corner count is not 1 to 9 is dropped without counting
// towards the faces, and lowers the face count it keeps by one: with more such
// lines than faces the count wraps around and what reads the mesh runs far
// past its faces. Walks the file as that reader does and refuses such a file:
// counts beyond what the bytes after the header can hold, an overlong line, or
// more dropped face lines than faces. False, with the reason in error; a file
// whose header the importer refuses itself is left to it.
bool offReadable(const char* name, std::string& error) {
  // The walk below reads the bytes as they are.
  if (!withoutWideTextMark(name, error, true)) return false;
  std::ifstream is(name, std::ios::in | std::ios::binary);
  if (!is) return true;
  std::string text((std::istreambuf_iterator<char>(is)), std::istreambuf_iterator<char>());
  if (text.compare(0, 3, "\xef\xbb\xbf") == 0) text.erase(0, 3);  // a UTF-8 mark, which the importer drops
  // The importer reads its copy as a C string.
  text.push_back('\0');
  const char* p = text.c_str();
  const char* const end = p + text.size();
  const auto isLineEnd = [](char c) { return c == '\r' || c == '\n' || c == '\0' || c == '\f'; };
  const auto skipBlanksAndNewlines = [&] {
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
  };
  // Blanks, newlines and comment lines, as the header reader skips them.
  const auto nextToken = [&] {
    skipBlanksAndNewlines();
    while (p < end && (*p == '#' || *p == '\n' || *p == '\r')) {
      while (*p != '\r' && *p != '\n' && *p != '\0') ++p;
      while (*p == '\r' || *p == '\n') ++p;
      skipBlanksAndNewlines();
    }
  };
  // Decimal digits, wrapping around as the importer's 32-bit reading does.
  const auto readCount = [](const char*& q) {
    std::uint32_t value = 0;
    while (*q >= '0' && *q <= '9') value = value * 10 + std::uint32_t(*q++ - '0');
    return value;
  };

  nextToken();
  if (p < end - 2 && p[0] == 'S' && p[1] == 'T') p += 2;
  if (p < end - 1 && p[0] == 'C') ++p;
  if (p < end - 1 && p[0] == 'N') ++p;
  if (p < end - 1 && p[0] == '4') ++p;
  const bool dimension = p < end - 1 && p[0] == 'n';
  if (dimension) ++p;
  if (p < end - 3 && p[0] == 'O' && p[1] == 'F' && p[2] == 'F') {
    p += 3;
    nextToken();
  } else {
    nextToken();
    if (p >= end - 1 || *p < '0' || *p > '9') return true;  // refused by the importer
  }
  if (dimension) {
    if (readCount(p) > 3) return true;  // refused by the importer
    nextToken();
  }
  nextToken();
  const std::uint32_t vertices = readCount(p);
  nextToken();
  const std::uint32_t faces = readCount(p);
  nextToken();
  readCount(p);  // the edge count
  nextToken();
  if (vertices == 0 || faces == 0) return true;  // refused by the importer

  // Every vertex and every face takes a line of at least one character.
  const unsigned long long bytes = (unsigned long long)(end - 1 - p);
  if ((unsigned long long)vertices + faces > bytes) {
    error = "the header announces " + std::to_string(vertices) + " vertices and " + std::to_string(faces) +
            " faces, more than the " + std::to_string(bytes) + " bytes after it can hold";
    return false;
  }
  // One line, as the importer's line reader takes it; false at the end.
  const std::size_t longest = 4095;
  bool tooLong = false;
  const auto nextLine = [&](const char*& start) {
    if (*p == '\0') return false;
    start = p;
    while (!isLineEnd(*p)) ++p;
    tooLong = tooLong || std::size_t(p - start) > longest;
    while (isLineEnd(*p) && *p != '\0') ++p;
    return true;
  };
  const char* line = nullptr;
  for (std::uint32_t i = 0; i < vertices && nextLine(line); ++i) {
  }
  std::uint32_t read = 0, dropped = 0;
  while (read < faces && !tooLong && nextLine(line)) {
    while (*line == ' ' || *line == '\t') ++line;
    const std::uint32_t corners = readCount(line);
    if (corners == 0 || corners > 9) {
      if (++dropped > faces) {
        error = "more than its " + std::to_string(faces) +
                " faces are lines without a corner count from 1 to 9";
        return false;
      }
    } else {
      ++read;
    }
  }
  if (tooLong) {
    error = "a vertex or face line is longer than " + std::to_string(longest) + " characters";
    return false;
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
  const std::string ext = lowerExtension(name);
  if (ext == "ply" && !plyReadable(name, report.error)) return report;
  if (ext == "off" && !offReadable(name, report.error)) return report;
  if (ext == "stl" && !withoutWideTextMark(name, report.error)) return report;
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

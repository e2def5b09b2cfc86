#include "scene/MeshAppearance.h"

#include <GL/glu.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <istream>

#include "geometry/StreamExtract.h"
#include "io/FileOpening.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

// Bytes left between the read position and the end, or -1 when the stream
// cannot tell. Sizes read from a file are checked against it before anything
// is allocated. A stream that has reached its end or failed has nothing left
// (tellg cannot tell then, so it must not count as a stream that cannot tell).
std::streamoff remainingBytes(std::istream& is) {
  if (!is.good()) return 0;
  std::streampos here = is.tellg();
  if (here < 0) return -1;
  is.seekg(0, std::ios::end);
  std::streampos end = is.tellg();
  is.seekg(here);
  return end < 0 ? -1 : std::streamoff(end - here);
}

bool fitsInStream(std::istream& is, double bytes) {
  std::streamoff left = remainingBytes(is);
  return left < 0 ? bytes < double(1 << 30) : bytes <= double(left);
}

// Reads exactly bytes bytes into block. The block grows by at most 1 MB ahead
// of what has arrived, so a header on a pipe or FIFO that claims more than
// follows costs no more memory than the data that came.
bool readBlock(std::istream& is, double bytes, std::vector<unsigned char>& block) {
  constexpr size_t kStep = size_t(1) << 20;
  const size_t total = static_cast<size_t>(bytes);
  block.clear();
  while (block.size() < total) {
    const size_t at = block.size();
    const size_t step = std::min(kStep, total - at);
    block.resize(at + step);
    if (!is.read(reinterpret_cast<char*>(block.data() + at), std::streamsize(step))) {
      block.clear();
      return false;
    }
  }
  return true;
}

// The rest of a header line (at most nine characters) and its line feed.
void skipLineEnd(std::istream& is) { is.ignore(10, '\n'); }

double littleEndianDouble(const unsigned char* b) {
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | b[i];
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

int largestFaceId(const ViewerMesh& mesh) {
  int m = 0;
  for (Face* f : mesh.faces()) m = f->id > m ? f->id : m;
  return m;
}

int largestVertexId(const ViewerMesh& mesh) {
  int m = 0;
  for (Vertex* v : mesh.vertices()) m = v->id > m ? v->id : m;
  return m;
}

// How many entries an array indexed by id - 1 gets: the largest id, unless
// the ids leave more than about a million unused entries (a file can give a
// vertex the id 2000000000), in which case none; the drawing then treats the
// mesh as one the arrays do not fit.
int idArraySize(int largestId, int count) {
  const int kMaxUnusedIds = 1 << 20;
  return largestId - count <= kMaxUnusedIds ? largestId : 0;
}

void report(const char* name, const char* what) { std::cerr << "Texture file " << name << ": " << what << '\n'; }

}  // namespace

MeshAppearance::~MeshAppearance() = default;

void MeshAppearance::touch() {
  static std::uint64_t last = 0;
  generation_ = ++last;
}

void MeshAppearance::deferVertexArrays() {
  touch();
  specular.releaseAll();
  shininess.releaseAll();
  vertexArraysDeferred_ = true;
  deferredVertexArraySize_ = idArraySize(largestVertexId(*mesh), mesh->numVertices());
}

const Rgb& MeshAppearance::specularOf(const Vertex* v) const {
  return vertexArraysDeferred_ ? v->color : specular[v->id - 1];
}

double MeshAppearance::shininessOf(const Vertex* v) const { return vertexArraysDeferred_ ? 1.0 : shininess[v->id - 1]; }

void MeshAppearance::buildVertexArrays() {
  touch();
  vertexArraysDeferred_ = false;
  int n = idArraySize(largestVertexId(*mesh), mesh->numVertices());
  specular.setSizeExact(n);
  shininess.setSizeExact(n);
  for (int i = 0; i < n; ++i) {
    specular[i] = Rgb();
    shininess[i] = 1.0;
  }
  if (n == 0) return;
  for (Vertex* v : mesh->vertices()) specular[v->id - 1] = v->color;
}

void MeshAppearance::buildFaceArrays() {
  int n = idArraySize(largestFaceId(*mesh), mesh->numFaces());
  faceTexture.setSizeExact(n);
  texCoords.assign(size_t(n), {});
  alphas.assign(size_t(n), {});
  for (int i = 0; i < n; ++i) faceTexture[i] = 0;
  if (n > 0) {
    for (Face* f : mesh->faces()) {
      size_t corners = size_t(mesh->numVertices(f));
      texCoords[size_t(f->id - 1)].assign(corners, TexCoord());
      alphas[size_t(f->id - 1)].assign(corners, 1.0);
    }
  }
  buildVertexArrays();
}

bool MeshAppearance::fitsMesh() const {
  // The counts guard against edits that bypass the generation.
  if (fitsMeshGeneration_ == mesh->generation() && fitsGeneration_ == generation_ &&
      fitsFaces_ == mesh->numFaces() && fitsVertices_ == mesh->numVertices())
    return fits_;
  fitsMeshGeneration_ = mesh->generation();
  fitsGeneration_ = generation_;
  fitsFaces_ = mesh->numFaces();
  fitsVertices_ = mesh->numVertices();
  fits_ = false;
  for (Vertex* v : mesh->vertices())
    if (vertexArraysDeferred_ ? v->id - 1 >= deferredVertexArraySize_
                              : v->id - 1 >= specular.num() || v->id - 1 >= shininess.num())
      return false;
  for (Face* f : mesh->faces()) {
    size_t i = size_t(f->id - 1);
    if (i >= size_t(faceTexture.num()) || i >= texCoords.size() || i >= alphas.size()) return false;
    size_t corners = size_t(mesh->numVertices(f));
    if (texCoords[i].size() != corners || alphas[i].size() != corners) return false;
  }
  fits_ = true;
  return true;
}

bool MeshAppearance::readFaceRecords(std::istream& is, const char* name) {
  for (Face* f : mesh->orderedFaces()) {
    int k = 0, t = 0;
    if (!extractInto(is, k) || !extractInto(is, t)) {
      report(name, "face records cut short");
      return false;
    }
    size_t i = size_t(f->id - 1);
    if (size_t(k) != texCoords[i].size()) {
      std::cerr << "Texture file " << name << ": face " << f->id << " has " << texCoords[i].size()
                << " corners, the file gives " << k << '\n';
      return false;
    }
    faceTexture[int(i)] = t;
    for (int j = 0; j < k; ++j) {
      TexCoord& c = texCoords[i][size_t(j)];
      if (!extractInto(is, c.u) || !extractInto(is, c.v) || !extractInto(is, alphas[i][size_t(j)])) {
        report(name, "face records cut short");
        return false;
      }
    }
  }
  return true;
}

bool MeshAppearance::readTextures(std::istream& is, const char* name) {
  int count = 0;
  if (!extractInto(is, count) || count < 0) {
    report(name, "bad texture count");
    return false;
  }
  for (int t = 0; t < count; ++t) {
    int w = 0, h = 0, c = 0;
    if (!extractInto(is, w) || !extractInto(is, h) || !extractInto(is, c) || w <= 0 || h <= 0 || c < 1 || c > 4) {
      std::cerr << "Texture file " << name << ": bad header of texture " << t << '\n';
      return false;
    }
    skipLineEnd(is);
    double bytes = double(c) * w * h;
    if (!fitsInStream(is, bytes)) {
      std::cerr << "Texture file " << name << ": texture " << t << " needs " << bytes
                << " bytes of pixels, the file holds fewer\n";
      return false;
    }
    std::vector<unsigned char> block;
    if (!readBlock(is, bytes, block)) {
      std::cerr << "Texture file " << name << ": pixels of texture " << t << " cut short\n";
      return false;
    }
    components.push(c);
    sizes.push(TextureSize{w, h});
    pixels.push_back(std::move(block));
  }
  return true;
}

bool MeshAppearance::readMaterial(std::istream& is, const char* name) {
  // The caller has seen that the file goes on, so a count must be there.
  int count = 0;
  if (!extractInto(is, count)) {
    report(name, "bad material count");
    return false;
  }
  if (count <= 0) return true;
  skipLineEnd(is);
  if (!fitsInStream(is, 8.0 * count)) {
    report(name, "material block cut short");
    return false;
  }
  std::vector<unsigned char> raw;
  bool ok = readBlock(is, 8.0 * count, raw);
  // Sized once the raw block has shown that the count is real.
  std::vector<Rgb> colors(ok ? static_cast<size_t>(count) : 0);
  for (Rgb& c : colors) ok = ok && extractInto(is, c.r) && extractInto(is, c.g) && extractInto(is, c.b);
  if (!ok) {
    report(name, "material block cut short");
    return false;
  }
  size_t j = 0;
  for (Vertex* v : mesh->orderedVertices()) {
    if (j == size_t(count)) break;
    shininess[v->id - 1] = littleEndianDouble(&raw[8 * j]);
    specular[v->id - 1] = colors[j];
    ++j;
  }
  return true;
}

bool MeshAppearance::readTexture(std::istream& is, const char* name) {
  touch();
  int unused = 0;
  char flag = 0;
  is >> unused >> flag;
  flatNormals = flag == 'f';
  buildFaceArrays();
  components.clear();
  sizes.clear();
  pixels.clear();
  textureNames.clear();  // readTextureFile deleted the old textures
  if (!is) {
    report(name, "no header");
    return false;
  }
  if (!fitsMesh()) {
    report(name, "the mesh's vertex or face ids leave too many gaps");
    return false;
  }
  if (!readFaceRecords(is, name) || !readTextures(is, name)) return false;
  is >> std::ws;
  if (is.eof()) return true;
  return readMaterial(is, name);
}

bool MeshAppearance::readTextureFile(const char* name) {
  std::ifstream is;
  // A folder or a device is no texture file (a device would be read forever);
  // a FIFO is opened only when a writer comes.
  std::string reason;
  if (refusedForReading(name))
    std::cerr << "Bad file " << name << '\n';
  else if (isFifo(name))
    openForReading(is, name, reason);
  else
    is.open(name, std::ios::in | std::ios::binary);
  if (!is.is_open()) {
    buildVertexArrays();
    std::cout << "No texture!\n";
    return false;
  }
  // The textures of an earlier file are replaced, not kept alive unseen.
  if (textureNames.num() > 0) glDeleteTextures(textureNames.num(), textureNames.begin());
  textureNames.clear();
  bool ok = readTexture(is, name);
  upload();
  return ok;
}

void MeshAppearance::applyTextureSettings() const {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(wrapS));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(wrapT));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(magFilter));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
}

void MeshAppearance::upload() {
  // Recordings bind the texture names they were made with.
  recordings.release();
  touch();
  // Rows are packed as the file holds them, whatever width x components is.
  GLint alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  textureNames.setSizeExact(textureCount());
  for (int i = 0; i < textureCount(); ++i) {
    textureNames[i] = 0;  // stays 0 when no context takes the texture
    glGenTextures(1, &textureNames[i]);
    glBindTexture(GL_TEXTURE_2D, textureNames[i]);
    applyTextureSettings();
    int c = components[i];
    // One and two components are luminance images, so that OpenGL reads
    // exactly the bytes the file gave.
    GLenum format = c == 3 ? GL_RGB : c == 4 ? GL_RGBA : c == 2 ? GL_LUMINANCE_ALPHA : GL_LUMINANCE;
    const unsigned char* data = pixels[size_t(i)].data();
    if (mipMapped)
      gluBuild2DMipmaps(GL_TEXTURE_2D, c, sizes[i].width, sizes[i].height, format, GL_UNSIGNED_BYTE, data);
    else
      glTexImage2D(GL_TEXTURE_2D, 0, c, sizes[i].width, sizes[i].height, 0, format, GL_UNSIGNED_BYTE, data);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

void MeshAppearance::setMipMapping(bool on) {
  mipMapped = on;
  if (textureNames.num() > 0) glDeleteTextures(textureNames.num(), textureNames.begin());
  textureNames.clear();
  upload();
}

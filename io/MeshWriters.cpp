/*
 * Writes a mesh to a stream as .m, OBJ, PLY, STL or OFF. writeMeshAs first has tablesOf collect
 * the vertices in id order, whether they are coloured and, except for .m, every face as indices
 * into that vertex list; the writer of the chosen format then walks these tables. Since the file
 * formats refer to vertices by position, the vertex lines and the indices must come from the same
 * order. Text coordinates all pass through shortestDecimal, and a failed write shows in the stream
 * state at the end.
 */
#include "io/MeshWriters.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <unordered_map>
#include <vector>

#include "io/MeshFileNames.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

// The vertices in id order with their indices from 0, and every face's ring
// of indices, all in flat arrays: a large mesh is written with a few bytes a
// corner beside it.
struct MeshTables {
  std::vector<Vertex*> vertices;
  std::vector<std::uint32_t> corners;     // every face's ring, face after face
  // A triangle followed by a quad gives 0, 3, 7: face 1 has its corners at 3 to 6. The extra last
  // entry spares ring a special case for the last face.
  std::vector<std::uint32_t> faceStarts;  // where each face's ring starts, and one past the last
  bool coloured = false;
  // Decides how wide PLY's corner counts must be.
  std::size_t largestFace = 0;

  std::size_t numFaces() const { return faceStarts.empty() ? 0 : faceStarts.size() - 1; }
  // A view into corners without a copy, valid only as long as the tables live and corners does not
  // grow.
  struct Ring {
    const std::uint32_t* b;
    const std::uint32_t* e;
    const std::uint32_t* begin() const { return b; }
    const std::uint32_t* end() const { return e; }
    std::size_t size() const { return std::size_t(e - b); }
    std::uint32_t operator[](std::size_t k) const { return b[k]; }
  };
  Ring ring(std::size_t face) const {
    return Ring{corners.data() + faceStarts[face], corners.data() + faceStarts[face + 1]};
  }
};

// The rings are left out for the .m format, which names vertices by id.
MeshTables tablesOf(const ViewerMesh& mesh, bool withRings) {
  MeshTables t;
  const meshiter::OrderedWalk<Vertex> ordered = mesh.orderedVertices();
  t.vertices.assign(ordered.begin(), ordered.end());
  // One vertex that differs from the mesh colour is enough, and then every vertex is written with
  // its colour.
  for (const Vertex* v : t.vertices) t.coloured = t.coloured || !(v->color == mesh.meshColor);
  if (!withRings) return t;
  // Index by id where the ids are dense (the walk is in id order), by a map
  // otherwise.
  const int firstId = t.vertices.empty() ? 0 : t.vertices.front()->id;
  // The range of ids including gaps: ids 10, 11 and 15 span 6.
  const long span = t.vertices.empty() ? 0 : long(t.vertices.back()->id) - firstId + 1;
  std::vector<std::uint32_t> byId;
  std::unordered_map<const Vertex*, std::uint32_t> byVertex;
  // Allows about four slots a vertex, plus 16 so that small meshes take the array too: 3 vertices
  // may span up to 28 ids. Sparser ids would waste memory on gaps and go to the map.
  if (span <= 4L * long(t.vertices.size()) + 16) {
    byId.assign(std::size_t(span), 0);
    for (std::size_t i = 0; i < t.vertices.size(); i++) byId[std::size_t(t.vertices[i]->id - firstId)] = std::uint32_t(i);
  } else {
    for (std::size_t i = 0; i < t.vertices.size(); i++) byVertex[t.vertices[i]] = std::uint32_t(i);
  }
  // An empty byId marks that the map was filled instead.
  auto indexOf = [&](const Vertex* v) { return byId.empty() ? byVertex[v] : byId[std::size_t(v->id - firstId)]; };
  t.faceStarts.reserve(std::size_t(mesh.numFaces()) + 1);
  // Three corners a face is exact for a triangle mesh and only a first guess for larger faces.
  t.corners.reserve(std::size_t(mesh.numFaces()) * 3);
  t.faceStarts.push_back(0);
  for (Face* f : mesh.orderedFaces()) {
    for (Vertex* v : mesh.vertices(f)) t.corners.push_back(indexOf(v));
    // faceStarts.back() is still the start of this face here, so the difference is its corner
    // count; the push below moves it on to the next face.
    t.largestFace = std::max(t.largestFace, std::size_t(t.corners.size() - t.faceStarts.back()));
    t.faceStarts.push_back(std::uint32_t(t.corners.size()));
  }
  return t;
}

template <typename T>
void put(std::ostream& os, T value) {
  os.write(reinterpret_cast<const char*>(&value), sizeof value);
}

// Adding 0.5 rounds to the nearest step, as the cast alone would cut off: 0.5 becomes 128. The
// clamp keeps colours outside 0 to 1 from wrapping.
std::uint8_t byteOf(double c) { return std::uint8_t(std::clamp(c, 0.0, 1.0) * 255 + 0.5); }

void writePoint(std::ostream& os, const Point3& p) {
  os << shortestDecimal(p.x) << ' ' << shortestDecimal(p.y) << ' ' << shortestDecimal(p.z);
}

void writeColour(std::ostream& os, const Rgb& c) {
  os << shortestDecimal(c.r) << ' ' << shortestDecimal(c.g) << ' ' << shortestDecimal(c.b);
}

// A line per vertex: the prefix, the position and, when coloured, the colour.
void writeVertexLines(std::ostream& os, const MeshTables& t, const char* prefix) {
  for (const Vertex* v : t.vertices) {
    os << prefix;
    writePoint(os, v->point);
    if (t.coloured) {
      os << ' ';
      writeColour(os, v->color);
    }
    os << '\n';
  }
}

void writeM(std::ostream& os, const ViewerMesh& mesh, const MeshTables& t) {
  if (t.coloured) {
    os << "Colors " << t.vertices.size() << '\n';
    // The colour lines carry no ids, so they must keep the order of the Vertex lines below.
    for (const Vertex* v : t.vertices) {
      writeColour(os, v->color);
      os << '\n';
    }
    // The header ends with the mesh colour and a word of its own.
    os << "Color ";
    writeColour(os, mesh.meshColor);
    os << " end\n";
  }
  for (const Vertex* v : t.vertices) {
    os << "Vertex " << v->id << "  ";
    writePoint(os, v->point);
    os << '\n';
  }
  // Walks the mesh itself and keeps its ids, gaps included, because the tables were built without
  // rings.
  for (Face* f : mesh.orderedFaces()) {
    os << "Face " << f->id << ' ';
    for (Vertex* v : mesh.vertices(f)) os << ' ' << v->id;
    os << '\n';
  }
}

void writeObj(std::ostream& os, const MeshTables& t) {
  writeVertexLines(os, t, "v ");
  for (std::size_t f = 0; f < t.numFaces(); f++) {
    const MeshTables::Ring ring = t.ring(f);
    os << 'f';
    // OBJ counts vertices from 1, the tables from 0.
    for (std::uint32_t i : ring) os << ' ' << i + 1;
    os << '\n';
  }
}

void writeOff(std::ostream& os, const MeshTables& t) {
  // The third count is that of the edges, given as 0.
  os << (t.coloured ? "COFF\n" : "OFF\n") << t.vertices.size() << ' ' << t.numFaces() << " 0\n";
  writeVertexLines(os, t, "");
  for (std::size_t f = 0; f < t.numFaces(); f++) {
    const MeshTables::Ring ring = t.ring(f);
    os << ring.size();
    for (std::uint32_t i : ring) os << ' ' << i;
    os << '\n';
  }
}

void writePly(std::ostream& os, const MeshTables& t, bool ascii) {
  // A uchar count ends at 255, so a single face of 256 corners switches the counts of all faces to
  // int. The header and the binary writes below must follow the same choice.
  const bool wideCounts = t.largestFace > 255;
  os << "ply\nformat " << (ascii ? "ascii" : "binary_little_endian") << " 1.0\nelement vertex " << t.vertices.size()
     << "\nproperty double x\nproperty double y\nproperty double z\n";
  if (t.coloured) os << "property uchar red\nproperty uchar green\nproperty uchar blue\n";
  os << "element face " << t.numFaces() << "\nproperty list " << (wideCounts ? "int" : "uchar")
     << " int vertex_indices\nend_header\n";
  for (const Vertex* v : t.vertices) {
    const Rgb& c = v->color;
    if (ascii) {
      writePoint(os, v->point);
      if (t.coloured) os << ' ' << int(byteOf(c.r)) << ' ' << int(byteOf(c.g)) << ' ' << int(byteOf(c.b));
      os << '\n';
      continue;
    }
    // Types and order must match the properties declared in the header: three doubles, then three
    // bytes if coloured.
    for (double x : {v->point.x, v->point.y, v->point.z}) put(os, x);
    if (t.coloured)
      for (double k : {c.r, c.g, c.b}) put(os, byteOf(k));
  }
  for (std::size_t f = 0; f < t.numFaces(); f++) {
    const MeshTables::Ring ring = t.ring(f);
    if (ascii) {
      os << ring.size();
      for (std::uint32_t i : ring) os << ' ' << i;
      os << '\n';
      continue;
    }
    if (wideCounts)
      put(os, std::int32_t(ring.size()));
    else
      put(os, std::uint8_t(ring.size()));
    for (std::uint32_t i : ring) put(os, std::int32_t(i));
  }
}

void writeStl(std::ostream& os, const MeshTables& t) {
  std::uint32_t triangles = 0;
  // The format wants the triangle count ahead of the triangles, hence a pass of its own. A ring of
  // n corners gives n - 2 triangles, as the fan below does: 5 corners give 3. Every ring needs at
  // least three corners, or the unsigned subtraction wraps.
  for (std::size_t f = 0; f < t.numFaces(); f++) triangles += std::uint32_t(t.ring(f).size() - 2);
  char header[80] = {};
  std::strncpy(header, "binary STL written by meshtool", sizeof header - 1);
  os.write(header, sizeof header);
  put(os, triangles);
  for (std::size_t f = 0; f < t.numFaces(); f++) {
    const MeshTables::Ring ring = t.ring(f);
    // The fan turns around corner 0: a quad gives 0 1 2 and 0 2 3, both in the winding of the
    // face.
    for (std::size_t k = 1; k + 1 < ring.size(); ++k) {
      const Vertex* corner[3] = {t.vertices[ring[0]], t.vertices[ring[k]], t.vertices[ring[k + 1]]};
      // Computed in double from the corners in ring order, so it points to the side from which
      // they run counterclockwise; only the result is narrowed to float.
      const Vector3 n = normalize(cross(corner[1]->point - corner[0]->point, corner[2]->point - corner[0]->point));
      for (double x : {n.x, n.y, n.z}) put(os, float(x));
      for (const Vertex* v : corner)
        for (double x : {v->point.x, v->point.y, v->point.z}) put(os, float(x));
      std::uint16_t attribute = 0;
      if (t.coloured) {
        // A triangle has room for one colour. It is taken from the fan's common corner, so all
        // triangles of a face look alike.
        const Rgb& c = corner[0]->color;
        auto five = [](double k) { return unsigned(std::clamp(k, 0.0, 1.0) * 31 + 0.5); };
        // Each channel is rounded to 0 to 31; pure red gives 0x8000 | 31 << 10 = 0xFC00.
        attribute = std::uint16_t(0x8000 | five(c.r) << 10 | five(c.g) << 5 | five(c.b));
      }
      put(os, attribute);
    }
  }
}

}  // namespace

bool outputFormatOf(const char* name, MeshOutputFormat& format) {
  // Empty for "mesh", "mesh." and "a.b/mesh" alike. When false is returned, format is left as it
  // was.
  const std::string ext = lowerExtension(name);
  if (ext.empty()) {  // as before there were other formats
    format = MeshOutputFormat::m;
    return true;
  }
  static const struct {
    const char* ext;
    MeshOutputFormat format;
  } known[] = {{"m", MeshOutputFormat::m},
               {"obj", MeshOutputFormat::obj},
               {"ply", MeshOutputFormat::ply},
               {"stl", MeshOutputFormat::stl},
               {"off", MeshOutputFormat::off}};
  for (const auto& k : known)
    if (ext == k.ext) {
      format = k.format;
      return true;
    }
  return false;
}

const char* knownOutputExtensions() { return ".m .obj .ply .stl .off"; }

std::string shortestDecimal(double value) {
  // Enough for any double in its shortest form, which takes at most 24 characters, such as
  // -2.2250738585072014e-308.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no closing NUL, so the length comes from result.ptr.
  return std::string(buffer, result.ptr);
}

bool writeMeshAs(std::ostream& os, const ViewerMesh& mesh, MeshOutputFormat format, bool asciiPly) {
  const MeshTables t = tablesOf(mesh, format != MeshOutputFormat::m);
  switch (format) {
    case MeshOutputFormat::m:
      writeM(os, mesh, t);
      break;
    case MeshOutputFormat::obj:
      writeObj(os, t);
      break;
    case MeshOutputFormat::ply:
      writePly(os, t, asciiPly);
      break;
    case MeshOutputFormat::stl:
      writeStl(os, t);
      break;
    case MeshOutputFormat::off:
      writeOff(os, t);
      break;
  }
  // Flushing first lets an error in the last buffered bytes count in the result.
  os.flush();
  return bool(os);
}

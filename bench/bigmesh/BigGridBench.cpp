// A mesh of more than 2^23 vertices, built in memory, drawn offscreen from
// buffer objects and written as binary PLY (meshtool convert's writer) and
// .m (the mesh's own writer); the pixels and the files are checked, and the
// process's peak resident memory is reported a triangle.
//
// The mesh is an annulus: a grid of 2 x columns vertices closed around the
// circle, vertex ids 2c + 1 (inner) and 2c + 2 (outer) for column c, so the
// vertices from place 2^23 on (ids above 2^23) lie in the last sector. Those
// are green, the others red: ids or places cut to 23 bits, or rounded as
// single-precision numbers, would leave the green sector empty or red.
//
// The large size takes about 6 GB: run it alone, under the machine's lock and
// an address-space cap, e.g.
//   flock /tmp/bigmem.lock sh -c 'ulimit -v 10000000; build/bench/bigmesh/bigmesh_bench'
// The small size (no vertex past 2^23) checks the bench itself in seconds:
//   build/bench/bigmesh/bigmesh_bench --benchmark_filter=/65536

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "gl/DrawRecording.h"
#include "gl/HeadlessGL.h"
#include "gl/MeshDrawing.h"
#include "io/MeshWriters.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

constexpr int kSide = 256;
constexpr long kPlacesBelow = 1L << 23;  // vertex places 0 .. 2^23 - 1 are red
constexpr double kInner = 0.5, kOuter = 0.9;
const Rgb kRed(1, 0, 0), kGreen(0, 1, 0);

struct Ring {
  explicit Ring(long columns) : columns(columns) {}
  long vertices() const { return 2 * columns; }
  long triangles() const { return 2 * columns; }
  double angle(long column) const { return 2 * std::acos(-1.0) * double(column) / double(columns); }
  Point3 point(long id) const {  // of vertex id
    const long column = (id - 1) / 2;
    const double r = (id - 1) % 2 ? kOuter : kInner;
    return Point3(r * std::cos(angle(column)), r * std::sin(angle(column)), 0);
  }
  // The corners of face id (from 1), counter-clockwise seen from +z.
  void corners(long face, long ids[3]) const {
    const long c = (face - 1) / 2, next = (c + 1) % columns;
    const long a = 2 * c + 1, b = 2 * c + 2, d = 2 * next + 2, e = 2 * next + 1;
    if ((face - 1) % 2 == 0)
      ids[0] = a, ids[1] = b, ids[2] = d;
    else
      ids[0] = a, ids[1] = d, ids[2] = e;
  }
  long columns;
};

void build(const Ring& ring, ViewerMesh& mesh) {
  for (long id = 1; id <= ring.vertices(); ++id) {
    Vertex* v = mesh.createVertex(int(id));
    v->point = ring.point(id);
    v->normal = Vector3(0, 0, 1);
    v->color = id - 1 < kPlacesBelow ? kRed : kGreen;
  }
  Array<Vertex*> va;
  for (long f = 1; f <= ring.triangles(); ++f) {
    long ids[3];
    ring.corners(f, ids);
    va.clear();
    for (long id : ids) va.push(mesh.idvertex(int(id)));
    mesh.createFace(int(f), va)->normal = Vector3(0, 0, 1);
  }
}

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The process's peak resident memory (VmHWM) in bytes.
double peakResidentBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) * 1024;
  return 0;
}

// The pixel at angle and radius of the annulus's picture.
HeadlessGL::Rgba pixelAt(const HeadlessGL& gl, double angle, double radius) {
  const int x = int((radius * std::cos(angle) + 1) / 2 * kSide), y = int((radius * std::sin(angle) + 1) / 2 * kSide);
  return gl.pixel(x, y);
}

std::string checkPixels(const HeadlessGL& gl, const Ring& ring) {
  struct Expected {
    const char* where;
    double angle, radius;
    std::uint8_t r, g, b;
  };
  const double middle = (kInner + kOuter) / 2, pi = std::acos(-1.0);
  const long greenColumns = ring.columns - kPlacesBelow / 2;
  const Expected expected[] = {
      {"centre", 0, 0, 255, 255, 255},
      {"outside", pi / 4, 1.2, 255, 255, 255},
      {"red sector, a quarter round", pi / 2, middle, 255, 0, 0},
      {"red sector, half round", pi, middle, 255, 0, 0},
      {"green sector's middle", ring.angle(ring.columns - greenColumns / 2), middle, 0, 255, 0},
  };
  std::string failures;
  for (const Expected& e : expected) {
    if (e.g == 255 && e.r == 0 && greenColumns <= 0) continue;  // no vertex from place 2^23 on
    const HeadlessGL::Rgba p = pixelAt(gl, e.angle, e.radius);
    if (p.r != e.r || p.g != e.g || p.b != e.b)
      failures += std::string(e.where) + ": " + std::to_string(p.r) + " " + std::to_string(p.g) + " " +
                  std::to_string(p.b) + "; ";
  }
  return failures;
}

template <typename T>
T readAt(std::ifstream& is, std::streamoff at) {
  T value{};
  is.seekg(at);
  is.read(reinterpret_cast<char*>(&value), sizeof value);
  return value;
}

// The binary PLY: its size, vertex places 0, 2^23 and the last (their
// position and colour) and the last face's indices.
std::string checkPly(const std::string& name, const Ring& ring) {
  std::ifstream is(name, std::ios::binary);
  std::string header, line;
  while (std::getline(is, line) && line != "end_header") header += line + '\n';
  const std::streamoff start = is.tellg();
  const std::streamoff vertexBytes = 3 * 8 + 3, faceBytes = 1 + 3 * 4;
  is.seekg(0, std::ios::end);
  const std::streamoff size = is.tellg();
  if (size != start + ring.vertices() * vertexBytes + ring.triangles() * faceBytes)
    return "ply: " + std::to_string(size) + " bytes";
  std::string failures;
  for (long place : {0L, kPlacesBelow, ring.vertices() - 1}) {
    if (place >= ring.vertices()) continue;
    const std::streamoff at = start + place * vertexBytes;
    const Point3 expected = ring.point(place + 1);
    const double x = readAt<double>(is, at), y = readAt<double>(is, at + 8), z = readAt<double>(is, at + 16);
    const std::uint8_t green = readAt<std::uint8_t>(is, at + 25);
    if (x != expected.x || y != expected.y || z != expected.z || (green == 255) != (place >= kPlacesBelow))
      failures += "ply vertex " + std::to_string(place) + "; ";
  }
  long ids[3];
  ring.corners(ring.triangles(), ids);
  const std::streamoff last = start + ring.vertices() * vertexBytes + (ring.triangles() - 1) * faceBytes;
  if (readAt<std::uint8_t>(is, last) != 3) failures += "ply last face's corner count; ";
  for (int k = 0; k < 3; ++k)
    if (readAt<std::int32_t>(is, last + 1 + 4 * k) != ids[k] - 1) failures += "ply last face's corners; ";
  return failures;
}

// The .m file: one line a vertex in id order, then one a face; the lines of
// vertex 2^23 + 1 and of the last vertex and face are checked.
std::string checkM(const std::string& name, const Ring& ring) {
  std::ifstream is(name);
  std::string line, last, failures;
  long number = 0;
  while (std::getline(is, line)) {
    ++number;
    last.swap(line);
    if ((number == kPlacesBelow + 1 && number <= ring.vertices()) || number == ring.vertices()) {
      long id = 0;
      double x = 0, y = 0, z = 0;
      const Point3 p = ring.point(number);
      if (std::sscanf(last.c_str(), "Vertex %ld %lf %lf %lf", &id, &x, &y, &z) != 4 || id != number ||
          std::fabs(x - p.x) > 1e-5 || std::fabs(y - p.y) > 1e-5 || z != 0)
        failures += "m line " + std::to_string(number) + ": " + last + "; ";
    }
  }
  long ids[3];
  ring.corners(ring.triangles(), ids);
  std::ostringstream expected;
  expected << "Face " << ring.triangles() << "  " << ids[0] << ' ' << ids[1] << ' ' << ids[2];
  if (last != expected.str()) failures += "m last line: " + last + "; ";
  if (number != ring.vertices() + ring.triangles()) failures += "m lines: " + std::to_string(number) + "; ";
  return failures;
}

void BM_BigGrid(benchmark::State& state) {
  const Ring ring(state.range(0));
  const std::string base = "/tmp/bigmesh_bench_" + std::to_string(long(getpid()));
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    ViewerMesh mesh;
    build(ring, mesh);
    state.counters["buildSeconds"] = seconds(start);

    // One specular colour for all, so that the faces come from buffer objects.
    Array<Rgb> specular;
    Array<double> shininess;
    specular.setSizeExact(int(ring.vertices()));
    shininess.setSizeExact(int(ring.vertices()));
    for (int i = 0; i < specular.num(); ++i) specular[i] = Rgb(0.3, 0.3, 0.3), shininess[i] = 20;
    start = std::chrono::steady_clock::now();
    std::string failures;
    {
      // The context and its driver's memory are gone before the files are written.
      HeadlessGL gl(kSide, kSide);
      if (!gl.ok()) return state.SkipWithError(gl.error().c_str());
      glMatrixMode(GL_PROJECTION);
      glOrtho(-1, 1, -1, 1, -1, 1);
      glClearColor(1, 1, 1, 1);
      DrawRecordingSet recording;
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      recording.draw(DrawKey(), [&] { drawMeshVertexColors(mesh, specular, shininess); });
      glDisable(GL_LIGHTING);  // the vertex colours as they are
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      recording.draw(DrawKey(), [&] { drawMeshVertexColors(mesh, specular, shininess); });
      glFinish();
      state.counters["drawSeconds"] = seconds(start);
      state.counters["bufferBytesPerTriangle"] = double(recording.bufferBytes()) / double(ring.triangles());
      if (recording.bufferBytes() == 0) failures += "no buffer objects; ";
      failures += checkPixels(gl, ring);
      recording.release();
    }
    specular.clear();
    shininess.clear();

    start = std::chrono::steady_clock::now();
    {
      std::ofstream ply(base + ".ply", std::ios::binary);
      if (!writeMeshAs(ply, mesh, MeshOutputFormat::ply)) failures += "ply not written; ";
    }
    {
      std::ofstream m(base + ".m");
      mesh.write(m);
    }
    state.counters["writeSeconds"] = seconds(start);
    failures += checkPly(base + ".ply", ring) + checkM(base + ".m", ring);
    std::remove((base + ".ply").c_str());
    std::remove((base + ".m").c_str());
    if (!failures.empty()) return state.SkipWithError(failures.c_str());
  }
  state.counters["vertices"] = double(ring.vertices());
  state.counters["triangles"] = double(ring.triangles());
  state.counters["peakMB"] = peakResidentBytes() / 1048576;
  state.counters["peakBytesPerTriangle"] = peakResidentBytes() / double(ring.triangles());
}
// 2^22 + 2^18 columns: 2^23 + 2^19 vertices, the last 2^19 (a seventeenth of
// the ring) past place 2^23.
BENCHMARK(BM_BigGrid)
    ->Arg(1 << 16)
    ->Arg((1 << 22) + (1 << 18))
    ->ArgName("columns")
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace

// Reading one mesh of a million triangles (a torus of 1000 x 500 quads, each
// split in two) from a .m file with the mesh library's reader, and from a
// binary PLY and a binary STL file through the importer: parsing, joining the
// corners, building the half-edge mesh and the normals. The imported formats
// should take at most 1.5 times the .m time. Also text OFF and PLY files (the
// own readers), the cost of one small import through the helper process, and
// both again in a process that holds a mesh of 4 M triangles.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "io/MeshImport.h"
#include "io/TriangleDae.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

constexpr int kRings = 1000, kSegments = 500;

struct Torus {
  std::vector<float> xyz;
  std::vector<int> triangles;  // zero-based corner indices
};

Torus makeTorus(int rings = kRings, int segments = kSegments) {
  Torus t;
  const double pi = std::acos(-1.0);
  for (int i = 0; i < rings; i++) {
    for (int j = 0; j < segments; j++) {
      double u = 2 * pi * i / rings, v = 2 * pi * j / segments;
      double rad = 1 + 0.3 * std::cos(v);
      // Rounded through the .m text form, so all three files hold the same points.
      char text[128];
      std::snprintf(text, sizeof text, "%g %g %g", rad * std::cos(u), rad * std::sin(u), 0.3 * std::sin(v));
      float x, y, z;
      std::sscanf(text, "%f %f %f", &x, &y, &z);
      t.xyz.insert(t.xyz.end(), {x, y, z});
    }
  }
  for (int i = 0; i < rings; i++) {
    for (int j = 0; j < segments; j++) {
      int i1 = (i + 1) % rings, j1 = (j + 1) % segments;
      int a = i * segments + j, b = i1 * segments + j, c = i1 * segments + j1, d = i * segments + j1;
      t.triangles.insert(t.triangles.end(), {a, b, c, a, c, d});
    }
  }
  return t;
}

std::string tempName(const char* ext) {
  return "/tmp/mesh_import_bench_" + std::to_string(long(getpid())) + ext;
}

// The vertex lines and "3 a b c" face lines that OFF and ascii PLY share.
void writeTextBody(FILE* f, const Torus& t) {
  for (std::size_t i = 0; i < t.xyz.size() / 3; i++)
    std::fprintf(f, "%g %g %g\n", t.xyz[3 * i], t.xyz[3 * i + 1], t.xyz[3 * i + 2]);
  for (std::size_t k = 0; k < t.triangles.size() / 3; k++)
    std::fprintf(f, "3 %d %d %d\n", t.triangles[3 * k], t.triangles[3 * k + 1], t.triangles[3 * k + 2]);
}

std::string writeTextPly(const Torus& t) {
  std::string name = tempName("_text.ply");
  FILE* f = std::fopen(name.c_str(), "w");
  std::fprintf(f,
               "ply\nformat ascii 1.0\nelement vertex %zu\nproperty float x\nproperty float y\nproperty float z\n"
               "element face %zu\nproperty list uchar int vertex_indices\nend_header\n",
               t.xyz.size() / 3, t.triangles.size() / 3);
  writeTextBody(f, t);
  std::fclose(f);
  return name;
}

std::string writeM(const Torus& t) {
  std::string name = tempName(".m");
  FILE* f = std::fopen(name.c_str(), "w");
  for (std::size_t i = 0; i < t.xyz.size() / 3; i++)
    std::fprintf(f, "Vertex %zu  %g %g %g\n", i + 1, t.xyz[3 * i], t.xyz[3 * i + 1], t.xyz[3 * i + 2]);
  for (std::size_t k = 0; k < t.triangles.size() / 3; k++)
    std::fprintf(f, "Face %zu  %d %d %d\n", k + 1, t.triangles[3 * k] + 1, t.triangles[3 * k + 1] + 1,
                 t.triangles[3 * k + 2] + 1);
  std::fclose(f);
  return name;
}

std::string writePly(const Torus& t, const char* suffix = ".ply") {
  std::string name = tempName(suffix);
  std::ofstream os(name, std::ios::binary);
  os << "ply\nformat binary_little_endian 1.0\nelement vertex " << t.xyz.size() / 3
     << "\nproperty float x\nproperty float y\nproperty float z\nelement face " << t.triangles.size() / 3
     << "\nproperty list uchar int vertex_indices\nend_header\n";
  os.write(reinterpret_cast<const char*>(t.xyz.data()), std::streamsize(t.xyz.size() * sizeof(float)));
  for (std::size_t k = 0; k < t.triangles.size(); k += 3) {
    const std::uint8_t three = 3;
    os.write(reinterpret_cast<const char*>(&three), 1);
    os.write(reinterpret_cast<const char*>(&t.triangles[k]), 3 * sizeof(int));
  }
  return name;
}

std::string writeOff(const Torus& t) {
  std::string name = tempName(".off");
  FILE* f = std::fopen(name.c_str(), "w");
  std::fprintf(f, "OFF\n%zu %zu 0\n", t.xyz.size() / 3, t.triangles.size() / 3);
  writeTextBody(f, t);
  std::fclose(f);
  return name;
}

std::string writeStl(const Torus& t) {
  std::string name = tempName(".stl");
  std::ofstream os(name, std::ios::binary);
  char header[80] = "mesh import benchmark torus";
  os.write(header, sizeof header);
  const std::uint32_t count = std::uint32_t(t.triangles.size() / 3);
  os.write(reinterpret_cast<const char*>(&count), 4);
  for (std::size_t k = 0; k < t.triangles.size(); k += 3) {
    float record[12] = {0, 0, 0};
    for (int c = 0; c < 3; ++c)
      for (int a = 0; a < 3; ++a) record[3 + 3 * c + a] = t.xyz[3 * std::size_t(t.triangles[k + c]) + a];
    os.write(reinterpret_cast<const char*>(record), sizeof record);
    const std::uint16_t attributes = 0;
    os.write(reinterpret_cast<const char*>(&attributes), 2);
  }
  return name;
}

const Torus& torus() {
  static const Torus t = makeTorus();
  return t;
}

template <typename Read>
void timeReading(benchmark::State& state, const std::string& name, Read read) {
  for (auto _ : state) {
    state.PauseTiming();
    ViewerMesh* mesh = new ViewerMesh;
    state.ResumeTiming();
    read(*mesh);
    benchmark::DoNotOptimize(mesh->numFaces());
    state.PauseTiming();
    if (mesh->numFaces() != 2 * kRings * kSegments) state.SkipWithError("wrong face count");
    delete mesh;
    state.ResumeTiming();
  }
  state.counters["triangles"] = 2.0 * kRings * kSegments;
  std::remove(name.c_str());
}

void readM(benchmark::State& state) {
  std::string name = writeM(torus());
  timeReading(state, name, [&](ViewerMesh& mesh) {
    std::ifstream is(name, std::ios::in | std::ios::binary);
    mesh.load(is);
  });
}

void importBinaryPly(benchmark::State& state) {
  std::string name = writePly(torus());
  timeReading(state, name, [&](ViewerMesh& mesh) { importMesh(name.c_str(), mesh); });
}

void importBinaryStl(benchmark::State& state) {
  std::string name = writeStl(torus());
  timeReading(state, name, [&](ViewerMesh& mesh) { importMesh(name.c_str(), mesh); });
}

void importTextOff(benchmark::State& state) {
  std::string name = writeOff(torus());
  timeReading(state, name, [&](ViewerMesh& mesh) { importMesh(name.c_str(), mesh); });
}

void importTextPly(benchmark::State& state) {
  std::string name = writeTextPly(torus());
  timeReading(state, name, [&](ViewerMesh& mesh) { importMesh(name.c_str(), mesh); });
}

std::string writeSmallDae() {
  const std::string name = tempName(".dae");
  std::ofstream(name) << kTriangleDae;
  return name;
}

void importSmallThroughHelper(benchmark::State& state) {
  const std::string name = writeSmallDae();
  for (auto _ : state) {
    ViewerMesh mesh;
    importMesh(name.c_str(), mesh);
    if (mesh.numFaces() != 1) state.SkipWithError("wrong face count");
  }
  std::remove(name.c_str());
}

// One small file read through the import helper, by a process holding 1 GB
// of touched memory: what starting the helper costs a large viewer (a fork
// of it copied its page tables).
void importSmallWhileLarge(benchmark::State& state) {
  static std::vector<char> held(std::size_t(1) << 30, 1);
  benchmark::DoNotOptimize(held.data());
  importSmallThroughHelper(state);
}

// The process holds a mesh of 4 M triangles, as a viewer with a large mesh
// shown does, while it reads: a small file through the helper, or the
// 1 M-triangle PLY file. Against importSmallThroughHelper and importBinaryPly,
// run before the large mesh is built.
const ViewerMesh& largeMesh() {
  static ViewerMesh* mesh = [] {
    ViewerMesh* m = new ViewerMesh;
    const std::string name = writePly(makeTorus(2000, 1000), "_large.ply");
    importMesh(name.c_str(), *m);
    std::remove(name.c_str());
    return m;
  }();
  return *mesh;
}

void importSmallHolding4M(benchmark::State& state) {
  if (largeMesh().numFaces() != 4000000) state.SkipWithError("the large mesh was not built");
  importSmallThroughHelper(state);
}

void importBinaryPlyHolding4M(benchmark::State& state) {
  if (largeMesh().numFaces() != 4000000) state.SkipWithError("the large mesh was not built");
  importBinaryPly(state);
}

BENCHMARK(readM)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(importTextOff)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(importSmallWhileLarge)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(importBinaryPly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(importBinaryStl)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(importTextPly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(importSmallThroughHelper)->Unit(benchmark::kMillisecond)->Iterations(20);
// The large mesh stays for the rest of the run: these come last.
BENCHMARK(importSmallHolding4M)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(importBinaryPlyHolding4M)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

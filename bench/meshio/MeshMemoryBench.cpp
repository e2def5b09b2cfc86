// Where a loaded mesh's bytes go: a one-million-triangle torus read from a
// .m file into a ViewerMesh, with the bytes per triangle of each kind of
// record (records in use times the record size), of the record stores'
// slabs altogether, and of the heap (the id maps' bucket arrays, attribute
// strings and the mesh's own arrays), as counters. Its own process, so that
// the stores hold this mesh only.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>

#include "bench/meshio/MeshFiles.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

template <typename T>
double slabBytes() {
  return double(T::store.numSlabs()) * RecordSlabs::kSlabBytes;
}

void meshMemory(benchmark::State& state) {
  const std::string name = writeTorusFile(1000, 500);
  for (auto _ : state) {
    const double before = heapInUse();
    const double slabsBefore = slabBytes<Vertex>() + slabBytes<Face>() + slabBytes<Edge>() + slabBytes<HEdge>();
    ViewerMesh* mesh = new ViewerMesh;
    std::ifstream is(name);
    mesh->load(is);
    state.PauseTiming();
    const double triangles = mesh->numFaces(), heap = heapInUse() - before;
    const double records[] = {double(mesh->numVertices()), double(mesh->numFaces()), double(mesh->numEdges()),
                              3.0 * mesh->numFaces()};
    const char* names[] = {"vertex", "face", "edge", "hedge"};
    const int sizes[] = {int(sizeof(Vertex)), int(sizeof(Face)), int(sizeof(Edge)), int(sizeof(HEdge))};
    for (int i = 0; i < 4; i++) {
      state.counters[std::string(names[i]) + "BytesPerTriangle"] = records[i] * sizes[i] / triangles;
      state.counters[std::string(names[i]) + "Size"] = sizes[i];
    }
    const double slabs =
        slabBytes<Vertex>() + slabBytes<Face>() + slabBytes<Edge>() + slabBytes<HEdge>() - slabsBefore;
    state.counters["slabBytesPerTriangle"] = slabs / triangles;
    state.counters["heapBytesPerTriangle"] = heap / triangles;
    state.counters["totalBytesPerTriangle"] = (slabs + heap) / triangles;
    delete mesh;
    state.ResumeTiming();
  }
  std::remove(name.c_str());
}
BENCHMARK(meshMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

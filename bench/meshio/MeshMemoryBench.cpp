// Where a loaded mesh's bytes go: a one-million-triangle torus read from a
// .m file into a ViewerMesh, with the bytes per triangle of each pool (the
// chunks carved for the elements in use) and of the rest of the heap (the id
// maps' bucket arrays among it), as counters. Its own process, so that the
// pools hold this mesh only.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>

#include "bench/meshio/MeshFiles.h"
#include "utils/Mesh_Map.h"
#include "utils/Mesh_Stack.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

// Bytes of the chunks a pool carved for its elements in use.
double poolBytes(const Pool& pool) {
  const int perChunk = pool.elementsPerChunk();
  if (perChunk == 0) return 0;
  return double((pool.numAllocated() + perChunk - 1) / perChunk) * Pool::kChunkSize;
}

void meshMemory(benchmark::State& state) {
  const std::string name = writeTorusFile(1000, 500);
  for (auto _ : state) {
    const double before = heapInUse();
    ViewerMesh* mesh = new ViewerMesh;
    std::ifstream is(name);
    mesh->load(is);
    state.PauseTiming();
    const double triangles = mesh->numFaces(), heap = heapInUse() - before;
    struct Item {
      const char* name;
      const Pool& pool;
    } items[] = {{"vertex", Vertex::pool},       {"face", Face::pool},
                 {"edge", Edge::pool},           {"hedge", HEdge::pool},
                 {"stackNode", BStackBase::nodePool}, {"mapNode", BMapBase::nodePool}};
    double pooled = 0;
    for (const Item& i : items) {
      state.counters[std::string(i.name) + "BytesPerTriangle"] = poolBytes(i.pool) / triangles;
      state.counters[std::string(i.name) + "Size"] = i.pool.elementSize();
      pooled += poolBytes(i.pool);
    }
    // The id maps' bucket arrays and the mesh's own arrays.
    state.counters["restBytesPerTriangle"] = (heap - pooled) / triangles;
    state.counters["heapBytesPerTriangle"] = heap / triangles;
    delete mesh;
    state.ResumeTiming();
  }
  std::remove(name.c_str());
}
BENCHMARK(meshMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
